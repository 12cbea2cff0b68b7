#include "app/shell/Toolbar.h"

#include <imgui.h>

#include <string>

#include "app/shell/ToolbarCommands.h"

namespace qorin::app {
namespace {

constexpr ImU32 kInk = IM_COL32(40, 52, 70, 255);
constexpr ImU32 kAccent = IM_COL32(60, 120, 200, 255);

// The one picture every button shows (their tooltips tell them apart): a
// figure, the character, with a small pencil for editing.
void drawButtonIcon(ImDrawList* d, ImVec2 o, float s) {
  auto p = [&](float x, float y) { return ImVec2(o.x + s * x, o.y + s * y); };
  d->AddCircleFilled(p(0.42f, 0.3f), s * 0.16f, kInk);
  d->AddRectFilled(p(0.16f, 0.52f), p(0.68f, 0.9f), kInk, s * 0.18f, ImDrawFlags_RoundCornersTop);
  d->AddLine(p(0.62f, 0.86f), p(0.9f, 0.5f), kAccent, 3.0f);
  d->AddTriangleFilled(p(0.58f, 0.92f), p(0.6f, 0.82f), p(0.67f, 0.87f), kInk);
}

}  // namespace

ToolbarButtonRect toolbarButtonRect(int index) {
  float x = kToolbarPadding + static_cast<float>(index) * (kToolbarButtonSize + kToolbarPadding);
  return {x, kMenuBarHeight + kToolbarPadding, kToolbarButtonSize, kToolbarButtonSize};
}

void drawToolbar(float windowWidth, const std::function<void(int command)>& sendCommand) {
  ImGui::SetNextWindowPos(ImVec2(0.0f, static_cast<float>(kMenuBarHeight)));
  ImGui::SetNextWindowSize(ImVec2(windowWidth, static_cast<float>(kToolbarHeight)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kToolbarPadding, kToolbarPadding));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kToolbarPadding, kToolbarPadding));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##toolbar", nullptr, flags)) {
    for (const ToolbarCommand& command : toolbarCommands()) {
      std::string id = "##command" + std::to_string(command.id);
      ImVec2 origin = ImGui::GetCursorScreenPos();
      bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(kToolbarButtonSize, kToolbarButtonSize));
      ImDrawList* d = ImGui::GetWindowDrawList();
      ImU32 face = ImGui::GetColorU32(ImGui::IsItemActive()    ? ImGuiCol_ButtonActive
                                      : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered
                                                               : ImGuiCol_Button);
      d->AddRectFilled(origin, ImVec2(origin.x + kToolbarButtonSize, origin.y + kToolbarButtonSize), face, 3.0f);
      drawButtonIcon(d, origin, kToolbarButtonSize);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", command.tooltip);
      if (clicked && sendCommand) sendCommand(command.id);
      ImGui::SameLine();
    }
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
}

}  // namespace qorin::app
