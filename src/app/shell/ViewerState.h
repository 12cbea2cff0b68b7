#pragma once
// What the running viewer holds that its window parts share: the camera the
// view's mouse and the keys turn, the draw gate, the view's place in the
// window, the mouse's buttons, what the user set in the window, the Help
// section, the keys the frame reads, the window itself and what was asked of
// its next picture. Whoever runs the window (the view command, the monkey, a
// test) makes one for the run and hands it to runApplication and to every
// part that uses it; nothing reaches it another way.
#include <functional>
#include <string>

#include "app/shell/MenuBar.h"
#include "app/shell/OrbitCamera.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewerControls.h"
#include "platform/core/KeyState.h"

struct SDL_Window;

namespace qorin::app {

// The draw gate's value once a toolbar command has run: the frame draws
// nothing before.
constexpr int kViewStateShowing = 3;

// The view is made at the back buffer's 1024 x 1024, so the reciprocals of
// its first client size, which the shaders' render target constant is given
// as, are fixed.
constexpr int kViewCreateSize = 1024;
constexpr float kViewCreateReciprocal = 1.0f / static_cast<float>(kViewCreateSize);

// The view's rectangle in window coordinates.
struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPixels;

struct ViewerState {
  // The orbit camera; the frame sets its target height.
  OrbitCamera camera;
  // The draw gate (kViewStateShowing once a toolbar command ran).
  int viewState = 0;
  // Where the view is as the window lays it out now: the projection's aspect
  // and the mouse's turns follow its size.
  ViewRect view;
  ViewMouseState mouse;
  // Captures the mouse for the view (true) or lets it go; none: no capture.
  MouseCaptureFn captureMouse;
  ViewerControls controls;
  // Whether a key is held, for the frame's animation and pose keys; none: no
  // key is ever held.
  KeySource keys;
  // The menu bar's switches and the Help section of the side panel.
  MenuBarState menu;
  // The window while the viewer runs, else null.
  SDL_Window* window = nullptr;
  // Save picture (F12, File menu): the view as the next frame shows it is
  // written; lastPicture is the path of the last one this run.
  bool pictureWanted = false;
  std::string lastPicture;
  // Called once with the window's pixels as the next idle turn shows them
  // (tests and screenshots).
  std::function<void(const WindowPixels&)> pixelReceiver;
  // The exit code the quit message carries (postQuitMessage); 0 when the
  // window system ends the viewer.
  int quitCode = 0;
};

}  // namespace qorin::app
