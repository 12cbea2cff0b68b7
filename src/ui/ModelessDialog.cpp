#include "ui/ModelessDialog.h"

#include <imgui.h>

namespace qorin::ui {

ModelessDialog::ModelessDialog(std::string name, std::string title) : name_(std::move(name)), title_(std::move(title)) {}

void ModelessDialog::show() {
  if (visible_) return;
  visible_ = true;
  onShow();
}

void ModelessDialog::hide() {
  visible_ = false;
  focused_ = false;
  holdsMouse_ = false;
}

bool ModelessDialog::takesEvent(const DialogEvent& event) {
  if (!visible_) return false;
  if (!event.isMouse()) return focused_;
  bool taken = holdsMouse_ || rect_.contains(event.x, event.y);
  if (!taken) return false;
  if (event.kind == DialogEventKind::MouseButtonDown) holdsMouse_ = true;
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
  float step = 24.0f * static_cast<float>(placeIndex);
  ImGui::SetNextWindowPos(ImVec2(40.0f + step, 48.0f + step), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320.0f, 360.0f), ImGuiCond_FirstUseEver);
  // No close button: the dialogs are only ever hidden by the toolbar.
  if (ImGui::Begin(label.c_str(), nullptr, ImGuiWindowFlags_NoCollapse)) drawContents();
  ImVec2 pos = ImGui::GetWindowPos();
  ImVec2 size = ImGui::GetWindowSize();
  setPlacement({pos.x, pos.y, size.x, size.y}, ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows));
  ImGui::End();
}

}  // namespace qorin::ui
