#pragma once
// The toolbar across the top of the window: three buttons, each with its own
// icon drawn here and its name beside it (the icons alone in a narrow window)
// and a tooltip that says what it does, each sending its command to the
// window as the toolbar control does.
#include <functional>

namespace qorin::app {

// The menu bar across the top; the toolbar lies under it.
constexpr int kMenuBarHeight = 20;
constexpr int kToolbarHeight = 36;
constexpr float kToolbarButtonSize = 28.0f;
constexpr float kToolbarPadding = 4.0f;  // around the buttons and between them

// Where the button of the index-th command lies, in window coordinates (as
// last drawn).
struct ToolbarButtonRect {
  float x, y, width, height;
};
ToolbarButtonRect toolbarButtonRect(int index);

// Draws the toolbar (inside an ImGui frame) under the menu bar across a window
// this wide; a clicked button hands its command to sendCommand.
void drawToolbar(float windowWidth, const std::function<void(int command)>& sendCommand);

}  // namespace qorin::app
