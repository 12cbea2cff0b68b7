#include "app/shell/MenuBar.h"

#include <imgui.h>

#include "ui/DialogSet.h"

namespace qorin::app {

const char* const kKeysAndMouseHelp =
    "Toolbar: 1 Select Model, 2 Weapon, 3 Character Edit\n"
    "Left drag: turn the camera    Right drag: (no effect)\n"
    "Middle drag: pan    Wheel: zoom\n"
    "Keys 1-9 held: play that key's animation\n"
    "Right Shift: reference pose    Left Shift: no deformation\n"
    "F12: save picture    Esc: close the focused dialog";

namespace {

void call(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

void drawMenuBar(MenuBarState& state, const MenuBarActions& actions) {
  if (ImGui::BeginMainMenuBar()) {
    if (ImGui::BeginMenu("File")) {
      if (ImGui::MenuItem("Choose game folder...")) call(actions.chooseGameFolder);
      if (ImGui::MenuItem("Save picture", "F12")) call(actions.savePicture);
      ImGui::MenuItem("Transparent background", nullptr, &state.transparentPicture);
      call(actions.fileItems);
      ImGui::Separator();
      if (ImGui::MenuItem("Quit")) call(actions.quit);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("View")) {
      ui::drawInspectionMenuItems();
      ImGui::Separator();
      if (ImGui::MenuItem("Reset camera")) call(actions.resetCamera);
      if (ImGui::MenuItem("Frame the character")) call(actions.frameCharacter);
      call(actions.viewItems);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
      if (ImGui::MenuItem("Keys and mouse")) state.showKeys = true;
      ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
  }
  if (state.showKeys) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::Begin("Keys and mouse", &state.showKeys,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse))
      ImGui::TextUnformatted(kKeysAndMouseHelp);
    ImGui::End();
  }
}

}  // namespace qorin::app
