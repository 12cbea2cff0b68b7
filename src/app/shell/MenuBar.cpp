/*
 * Draws the main menu bar and the Help section of the side panel, both from one MenuBarState the
 * caller keeps across frames. Menu items change that state directly or call the caller's actions;
 * the Help item only sets flags, and drawHelpSection acts on them when the side panel is next
 * drawn. helpSectionHeight measures the same help text, so the caller can size the section's rect
 * before drawing it.
 */
#include "app/shell/MenuBar.h"

#include <imgui.h>

#include "ui/DialogSet.h"

namespace qorin::app {

// helpSectionHeight measures this text, so each line added here makes the Help section taller.
const char* const kKeysAndMouseHelp =
    "Toolbar: Select Model, Weapon, Character Edit\n"
    "\n"
    "Mouse in the view:\n"
    "  Left drag: turn the camera\n"
    "  Middle drag: pan    Wheel: zoom\n"
    "  Right drag: no effect\n"
    "\n"
    "Keys (while no field takes them):\n"
    "  1-9 held: play that key's animation\n"
    "    (the animation panel shows each key's)\n"
    "  Right Shift: reference pose\n"
    "  Left Shift: no deformation\n"
    "  Arrows: turn and tilt    + -: zoom\n"
    "  F: frame the character\n"
    "  Home, S, B: front, side, back view\n"
    "  F12: save picture\n"
    "  Esc: close the focused dialog, list or Help";

namespace {

// Actions left empty, such as fileItems or viewItems for a command without items of its own, are
// skipped rather than called.
void call(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

void drawMenuBar(MenuBarState& state, const MenuBarActions& actions) {
  if (ImGui::BeginMainMenuBar()) {
    if (ImGui::BeginMenu("File")) {
      if (ImGui::MenuItem("Choose game folder...")) call(actions.chooseGameFolder);
      if (ImGui::MenuItem("Save picture", "F12")) call(actions.savePicture);
      // The item toggles the flag in place each time it is clicked; Save picture reads it later.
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
      if (ImGui::MenuItem("Frame the character", "F")) call(actions.frameCharacter);
      call(actions.viewItems);
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
      if (ImGui::MenuItem("Keys and mouse")) {
        // Opening Help also unfolds it and asks for the focus, so a section left collapsed comes
        // back open and Esc reaches it at once.
        state.showKeys = true;
        state.keysCollapsed = false;
        state.focusKeys = true;
      }
      ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
  }
}

float helpSectionHeight() {
  const ImGuiStyle& style = ImGui::GetStyle();
  // The title bar (one frame height), the text, and the window padding above and below.
  return ImGui::GetFrameHeight() + ImGui::CalcTextSize(kKeysAndMouseHelp).y + style.WindowPadding.y * 2.0f;
}

void drawHelpSection(MenuBarState& state, const PanelRect& rect) {
  if (!state.showKeys) return;
  // Esc while the view has the keyboard (no window of ours has the focus)
  // closes Help too: it is what a user dismisses first.
  if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow) && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
      !ImGui::GetIO().WantTextInput && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    state.showKeys = false;
    return;
  }
  // Opened from the menu it takes the focus, so Esc closes it at once.
  if (state.focusKeys) ImGui::SetNextWindowFocus();
  // Cleared after one use, so the focus is taken only on the frame after the menu item, not on
  // every frame.
  state.focusKeys = false;
  if (beginPanelSection("Keys and mouse###help", rect, state.keysCollapsed, &state.showKeys))
    ImGui::TextUnformatted(kKeysAndMouseHelp);
  endPanelSection();
}

}  // namespace qorin::app
