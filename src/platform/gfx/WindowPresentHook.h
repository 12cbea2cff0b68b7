#pragma once
// The window shell's share in presenting on a window: where in the window's
// drawable the back buffer is stretched to (the rest belongs to the shell's
// toolbar), and what the shell draws over the picture before the buffers swap
// (its toolbar and dialogs). Without a hook the back buffer fills the drawable.
#include <functional>

namespace qorin::gfx {

// OpenGL window coordinates: origin at the bottom left, in pixels.
struct PresentArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPresentHook {
  // Given the drawable's size, the area the back buffer is stretched to.
  std::function<PresentArea(int drawableWidth, int drawableHeight)> area;
  // Runs once the picture is in the window's back buffer, just before the swap.
  std::function<void()> beforeSwap;
};

void setWindowPresentHook(WindowPresentHook hook);
const WindowPresentHook& windowPresentHook();

}  // namespace qorin::gfx
