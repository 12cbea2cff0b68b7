/*
 * Draws the toolbar under the menu bar with one button for each entry of toolbarCommands. Each
 * button is an invisible ImGui button carrying a face, an icon and an optional label drawn by
 * hand. drawToolbar records where each button landed, and toolbarButtonRect returns those rects
 * afterwards, or rects computed from the layout constants before the first draw.
 */
#include "app/shell/Toolbar.h"

#include <imgui.h>

#include <array>
#include <string>

#include "app/shell/ToolbarCommands.h"

namespace qorin::app {
namespace {

constexpr ImU32 kInk = IM_COL32(40, 52, 70, 255);
constexpr ImU32 kAccent = IM_COL32(60, 120, 200, 255);
constexpr ImU32 kSteel = IM_COL32(150, 160, 175, 255);

// Where each button was last drawn (its icon and label).
std::array<ToolbarButtonRect, 3> drawnButtons{};
// False until the toolbar has been drawn once; until then toolbarButtonRect computes its rects.
bool buttonsDrawn = false;

// Select Model: a list of entries, one marked.
void drawListIcon(ImDrawList* d, ImVec2 o, float s) {
  // Maps icon coordinates in 0..1 onto the s-sized square at o.
  auto p = [&](float x, float y) { return ImVec2(o.x + s * x, o.y + s * y); };
  for (int row = 0; row < 3; ++row) {
    const float y = 0.26f + 0.24f * static_cast<float>(row);
    // The middle row is drawn in the accent colour as the marked entry.
    d->AddCircleFilled(p(0.22f, y), s * 0.06f, row == 1 ? kAccent : kInk);
    d->AddLine(p(0.36f, y), p(0.82f, y), row == 1 ? kAccent : kInk, 2.5f);
  }
}

// Weapon: a sword, point up.
void drawSwordIcon(ImDrawList* d, ImVec2 o, float s) {
  auto p = [&](float x, float y) { return ImVec2(o.x + s * x, o.y + s * y); };
  d->AddTriangleFilled(p(0.5f, 0.1f), p(0.42f, 0.26f), p(0.58f, 0.26f), kSteel);
  d->AddRectFilled(p(0.42f, 0.26f), p(0.58f, 0.64f), kSteel);
  d->AddLine(p(0.5f, 0.2f), p(0.5f, 0.62f), kInk, 1.0f);
  d->AddRectFilled(p(0.26f, 0.64f), p(0.74f, 0.71f), kInk, 1.5f);
  d->AddRectFilled(p(0.45f, 0.71f), p(0.55f, 0.86f), kAccent);
  d->AddCircleFilled(p(0.5f, 0.9f), s * 0.06f, kInk);
}

// Character Edit: a figure with a pencil.
void drawFigureIcon(ImDrawList* d, ImVec2 o, float s) {
  auto p = [&](float x, float y) { return ImVec2(o.x + s * x, o.y + s * y); };
  d->AddCircleFilled(p(0.42f, 0.3f), s * 0.16f, kInk);
  d->AddRectFilled(p(0.16f, 0.52f), p(0.68f, 0.9f), kInk, s * 0.18f, ImDrawFlags_RoundCornersTop);
  d->AddLine(p(0.62f, 0.86f), p(0.9f, 0.5f), kAccent, 3.0f);
  d->AddTriangleFilled(p(0.58f, 0.92f), p(0.6f, 0.82f), p(0.67f, 0.87f), kInk);
}

// Any command other than Select Model and Weapon gets the figure icon.
void drawButtonIcon(int command, ImDrawList* d, ImVec2 o, float s) {
  switch (command) {
    case kCommandSelectModel: drawListIcon(d, o, s); break;
    case kCommandWeapon: drawSwordIcon(d, o, s); break;
    default: drawFigureIcon(d, o, s); break;
  }
}

}  // namespace

ToolbarButtonRect toolbarButtonRect(int index) {
  if (buttonsDrawn && index >= 0 && index < static_cast<int>(drawnButtons.size())) return drawnButtons[index];
  // The layout without labels: index 1 gives x = 4 + 1 * (28 + 4) = 36 and y = 20 + 4 = 24, in a
  // 28 by 28 square.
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
    // A narrow window shows the icons alone (the tooltips still name them).
    float labels = 0.0f;
    // Each label is counted with 10 pixels of room beside its icon.
    for (const ToolbarCommand& command : toolbarCommands()) labels += ImGui::CalcTextSize(command.label).x + 10.0f;
    // Labels are shown only when the window is as wide as every label, three button-plus-padding
    // steps and the padding at both ends.
    const bool withLabels =
        windowWidth >= labels + 3.0f * (kToolbarButtonSize + kToolbarPadding) + 2.0f * kToolbarPadding;
    int index = 0;
    for (const ToolbarCommand& command : toolbarCommands()) {
      // "##" gives each invisible button a unique ID taken from its command id, without visible
      // text.
      std::string id = "##command" + std::to_string(command.id);
      const ImVec2 origin = ImGui::GetCursorScreenPos();
      const float labelWidth = withLabels ? ImGui::CalcTextSize(command.label).x + 10.0f : 0.0f;
      const ImVec2 size(kToolbarButtonSize + labelWidth, kToolbarButtonSize);
      // The invisible button takes the clicks and hover; the face is then painted with the button
      // colour that matches its state: pressed, hovered or plain.
      bool clicked = ImGui::InvisibleButton(id.c_str(), size);
      ImDrawList* d = ImGui::GetWindowDrawList();
      ImU32 face = ImGui::GetColorU32(ImGui::IsItemActive()    ? ImGuiCol_ButtonActive
                                      : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered
                                                               : ImGuiCol_Button);
      d->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), face, 3.0f);
      // The icon fills the square at the left; any label starts 2 pixels after it and is centred
      // vertically.
      drawButtonIcon(command.id, d, origin, kToolbarButtonSize);
      if (withLabels) {
        const float textY = origin.y + (kToolbarButtonSize - ImGui::GetFontSize()) * 0.5f;
        d->AddText(ImVec2(origin.x + kToolbarButtonSize + 2.0f, textY), ImGui::GetColorU32(ImGuiCol_Text), command.label);
      }
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", command.tooltip);
      // Recorded in screen position, the same frame the button is drawn, so later queries see
      // where it really is.
      drawnButtons[static_cast<size_t>(index++)] = {origin.x, origin.y, size.x, size.y};
      // The command is sent only after the button is drawn and recorded.
      if (clicked && sendCommand) sendCommand(command.id);
      // Keeps the next button on the same row.
      ImGui::SameLine();
    }
    // Set only when the window's contents were drawn; otherwise the rects keep what an earlier
    // draw recorded.
    buttonsDrawn = true;
  }
  ImGui::End();
  // Pops the three styles pushed before Begin.
  ImGui::PopStyleVar(3);
}

}  // namespace qorin::app
