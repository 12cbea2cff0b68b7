#pragma once
// The view's mouse: buttons held, capture from the first button down to the
// last button up, left drags turning the camera, right drags moving its
// target height, the wheel zooming. The window turns its input into
// ViewEvents and hands them to viewWindowProc with the viewer they are for.
#include <functional>

namespace qorin::app {

enum class ViewMessage {
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MouseMove,
  MouseWheel,
  Paint,
  Size,
  Command,
};

struct ViewEvent {
  ViewMessage message = ViewMessage::MouseMove;
  int x = 0, y = 0;    // cursor in view client coordinates
  int wheelDelta = 0;  // negative: towards the user
};

constexpr unsigned kLeftButtonBit = 1;
constexpr unsigned kRightButtonBit = 2;

struct ViewMouseState {
  unsigned buttons = 0;
  int lastX = 0, lastY = 0;
  int leftDownX = 0, leftDownY = 0;
  int rightDownX = 0, rightDownY = 0;
};

// Called with true to capture the mouse for the view, false to release it.
using MouseCaptureFn = std::function<void(bool capture)>;

struct ViewerState;

// Handles one view message: the viewer's mouse state, its camera (turned by a
// drag across the viewer's view size) and its capture; false for messages the
// view leaves to the default.
bool viewWindowProc(ViewerState& viewer, const ViewEvent& event);

}  // namespace qorin::app
