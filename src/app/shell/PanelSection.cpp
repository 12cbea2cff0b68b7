/*
 * Places each side-panel section as a fixed window at its rect on every frame. beginPanelSection
 * and endPanelSection share whether the contents were drawn, so they must be called in pairs, with
 * no other section begun between them.
 */
#include "app/shell/PanelSection.h"

#include <imgui.h>

namespace qorin::app {
namespace {

// Whether the section being drawn is drawn open, for endPanelSection.
bool drawingContents = false;

}  // namespace

bool beginPanelSection(const char* label, const PanelRect& rect, bool& collapsed, bool* open) {
  ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height), ImGuiCond_Always);
  // Applied only when the window appears, so a fold made on the title bar afterwards sticks and is
  // read back into collapsed.
  ImGui::SetNextWindowCollapsed(collapsed, ImGuiCond_Appearing);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;
  drawingContents = ImGui::Begin(label, open, flags);
  collapsed = ImGui::IsWindowCollapsed();
  if (open && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
      !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) && !ImGui::GetIO().WantTextInput &&
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    *open = false;
  return drawingContents;
}

void endPanelSection(float* wanted) {
  if (wanted && drawingContents)
    *wanted = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y - ImGui::GetStyle().ItemSpacing.y;
  drawingContents = false;
  ImGui::End();
}

}  // namespace qorin::app
