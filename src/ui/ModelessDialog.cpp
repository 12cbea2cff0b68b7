/*
 * Holds a dialog's shown state and routes events to it from where it was last drawn: draw opens
 * the ImGui window, draws the subclass's contents, then records its rectangle and focus through
 * setPlacement, and takesEvent tests later events against that record. A mouse press inside sets
 * holdsMouse_ so a drag keeps going to the dialog outside its rectangle. A placement from the side
 * panel pins the window's position and size every frame; without one the window cascades by its
 * index.
 */
#include "ui/ModelessDialog.h"

#include <imgui.h>

#include "ui/DialogWidgets.h"

namespace qorin::ui {

ModelessDialog::ModelessDialog(std::string name, std::string title) : name_(std::move(name)), title_(std::move(title)) {}

void ModelessDialog::show() {
  // onShow runs only on the change from hidden to shown.
  if (visible_) return;
  visible_ = true;
  onShow();
}

void ModelessDialog::hide() {
  // Focus and the mouse hold are cleared too, so a hidden dialog keeps no claim on later events.
  visible_ = false;
  focused_ = false;
  holdsMouse_ = false;
}

bool ModelessDialog::takesEvent(const DialogEvent& event) {
  if (!visible_) return false;
  // Keys go only to the dialog that had the focus when last drawn.
  if (!event.isMouse()) return focused_;
  bool taken = holdsMouse_ || rect_.contains(event.x, event.y);
  if (!taken) return false;
  if (event.kind == DialogEventKind::MouseButtonDown) holdsMouse_ = true;
  // The hold ends only when the release leaves no button held.
  if (event.kind == DialogEventKind::MouseButtonUp && !event.buttonsHeldAfter) holdsMouse_ = false;
  return true;
}

void ModelessDialog::setPlacement(const DialogRect& rect, bool focused) {
  rect_ = rect;
  focused_ = focused;
}

void ModelessDialog::draw(int placeIndex) {
  if (!visible_) return;
  // Two dialogs share a caption ("Weapon"); the name after "###" keeps their
  // windows apart.
  std::string label = title_ + "###" + name_;
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse;
  // A panel place of zero width or height means the dialog floats.
  const bool inPanel = panelPlace_.width > 0 && panelPlace_.height > 0;
  if (inPanel) {
    ImGui::SetNextWindowPos(ImVec2(panelPlace_.x, panelPlace_.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(panelPlace_.width, panelPlace_.height), ImGuiCond_Always);
    // Collapsed only on appearing, so a fold made with the title bar is not undone by the next
    // frame.
    ImGui::SetNextWindowCollapsed(collapsed_, ImGuiCond_Appearing);
    flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
  } else {
    // Each index moves the first position 24 pixels down and right: index 2 starts at (88, 96);
    // later frames keep where the user moves it.
    float step = 24.0f * static_cast<float>(placeIndex);
    ImGui::SetNextWindowPos(ImVec2(40.0f + step, 48.0f + step), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320.0f, 360.0f), ImGuiCond_FirstUseEver);
  }
  bool open = true;
  if (ImGui::Begin(label.c_str(), &open, flags)) {
    drawContents();
    // Measured only while Begin reports the window open, so wantedHeight keeps its last open value
    // while collapsed.
    wantedHeight_ = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y - ImGui::GetStyle().ItemSpacing.y;
  }
  // The panel's fold state is read back from the window after this frame.
  if (inPanel) collapsed_ = ImGui::IsWindowCollapsed();
  ImVec2 pos = ImGui::GetWindowPos();
  ImVec2 size = ImGui::GetWindowSize();
  const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  setPlacement({pos.x, pos.y, size.x, size.y}, focused);
  // Esc closes the dialog that has the keyboard, unless a popup of its own
  // (an open list) takes the key first.
  if (focused && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) && !escapeTakenThisFrame() &&
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    open = false;
  // End is called whatever Begin returned.
  ImGui::End();
  // Hiding comes after End, whether the close button or Esc cleared open.
  if (!open) hide();
}

}  // namespace qorin::ui
