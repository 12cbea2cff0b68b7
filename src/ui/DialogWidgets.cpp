/*
 * Draws the dialogs' controls with Dear ImGui from a ChoiceList or DialogControls and returns what
 * the user did. Only the list's filter is written back into the state. drawChoiceCombo shows a
 * filter box and a clipped, scrolled list of the filtered items, and records the frame in which
 * its Esc closed the popup, which escapeTakenThisFrame reports. The edit and check boxes copy the
 * stored value into a local, let ImGui change it, and hand it back only when it changed.
 */
#include "ui/DialogWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qorin::ui {
namespace {

// At most 16 rows are visible before the items scroll.
constexpr float kPopupListRows = 16.0f;
// The frame in which an open list took Esc (it closes, its dialog stays).
int escapeTakenFrame = -1;

}  // namespace

// True only during the ImGui frame that recorded the Esc, so the flag clears itself on the next
// frame.
bool escapeTakenThisFrame() { return escapeTakenFrame == ImGui::GetFrameCount(); }

int drawChoiceCombo(const char* label, int id, ChoiceList& list, float width, const ComboLook& look) {
  // The list id scopes the ImGui ids, so the four lists' identical "##combo" and "##filter" labels
  // do not clash.
  ImGui::PushID(id);
  int chosen = -1;
  const ChoiceItem* current = look.showSelection ? list.selection() : nullptr;
  if (label && *label) {
    ImGui::TextUnformatted(label);
  }
  ImGui::SetNextItemWidth(width);
  ImGui::BeginDisabled(!list.enabled());
  const char* face = current ? current->text.c_str() : look.emptyFace;
  if (ImGui::BeginCombo("##combo", face, ImGuiComboFlags_HeightLargest)) {
    char filter[128];
    // The filter is edited in a 128-byte copy, so a longer filter is cut to 127 bytes.
    std::snprintf(filter, sizeof filter, "%s", list.filter().c_str());
    // Opened, the filter has the keyboard with its old text selected: typing
    // replaces it.
    const bool appearing = ImGui::IsWindowAppearing();
    if (appearing) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1.0f);
    const bool enter = ImGui::InputTextWithHint("##filter", "filter", filter, sizeof filter,
                                                ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    // The filter is written back only when it changed, so the shown cache survives frames without
    // typing.
    if (list.filter() != filter) list.setFilter(filter);
    const std::vector<int>& shown = list.shown();
    // Enter chooses only when one item is left; with two matches it chooses nothing.
    if (enter && shown.size() == 1) chosen = shown.front();
    if (shown.empty()) ImGui::TextDisabled(list.empty() ? "(this list is empty)" : "No entry matches the filter");
    float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    // For example, 3 matches give 3.5 rows of height and 40 give 16. No match gives 0.5, raised to
    // one row by the minimum below.
    float height = rowHeight * (shown.size() < kPopupListRows ? static_cast<float>(shown.size()) + 0.5f : kPopupListRows);
    ImGui::BeginChild("##items", ImVec2(ImGui::GetContentRegionAvail().x, height < rowHeight ? rowHeight : height));
    // It opens at the current entry, in the middle of the rows it shows (at
    // the top without one), never where another list was scrolled: the
    // lists share ImGui's one popup window.
    if (appearing) {
      const auto at = std::find(shown.begin(), shown.end(), list.selected());
      const float row = at != shown.end() ? static_cast<float>(at - shown.begin()) : 0.0f;
      // For example, the current item at row 20 with 20-pixel rows and a 320-pixel view gives 400
      // - 150 = 250, which puts it mid-view.
      ImGui::SetScrollY(at != shown.end() ? std::max(0.0f, row * rowHeight - (height - rowHeight) * 0.5f) : 0.0f);
    }
    ImGuiListClipper clipper;
    // The clipper submits only the rows in view, so a long list costs only what is visible.
    clipper.Begin(static_cast<int>(shown.size()), rowHeight);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        int index = shown[row];
        // Pushing the item's full-list index keeps items with identical text distinct.
        ImGui::PushID(index);
        // The result is a full-list index, as select expects, not a position in shown.
        if (ImGui::Selectable(list.item(index).text.c_str(), index == list.selected())) chosen = index;
        ImGui::PopID();
      }
    }
    ImGui::EndChild();
    // Esc closes only the popup; recording the frame lets the dialog see that and stay open.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
      escapeTakenFrame = ImGui::GetFrameCount();
      ImGui::CloseCurrentPopup();
    }
    if (chosen >= 0) ImGui::CloseCurrentPopup();
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  // The hover test comes after EndDisabled and allows disabled items, so a disabled list still
  // shows why.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    // The face may be cut at the list's width: the whole text, and why.
    if (look.why && *face)
      ImGui::SetTooltip("%s\n%s", face, look.why);
    else if (look.why)
      ImGui::SetTooltip("%s", look.why);
    else if (*face)
      ImGui::SetTooltip("%s", face);
  }
  ImGui::PopID();
  return chosen;
}

bool drawEditBox(const char* label, int id, const DialogControls& controls, std::string& typed, float width,
                 bool readOnly) {
  char buffer[64];
  // The edit works on a 64-byte copy: stored text longer than 63 bytes is shown cut, and an edit
  // hands back the cut text.
  std::snprintf(buffer, sizeof buffer, "%s", controls.text(id).c_str());
  ImGui::PushID(id);
  ImGui::BeginDisabled(!controls.enabled(id));
  ImGui::SetNextItemWidth(width);
  ImGuiInputTextFlags flags = readOnly ? ImGuiInputTextFlags_ReadOnly : 0;
  bool changed = ImGui::InputText(label, buffer, sizeof buffer, flags);
  ImGui::EndDisabled();
  ImGui::PopID();
  // typed is left untouched when nothing changed.
  if (changed) typed = buffer;
  return changed;
}

bool drawCheckBox(const char* label, int id, const DialogControls& controls, bool& checked) {
  bool value = controls.checked(id);
  ImGui::PushID(id);
  ImGui::BeginDisabled(!controls.enabled(id));
  bool clicked = ImGui::Checkbox(label, &value);
  ImGui::EndDisabled();
  ImGui::PopID();
  // checked is written only on a click, so callers can pass their current state and read it back
  // unconditionally.
  if (clicked) checked = value;
  return clicked;
}

}  // namespace qorin::ui
