#pragma once
// The view's mouse: buttons held, capture from the first button down to the
// last button up, left drags turning the camera, right drags moving its
// target height, the wheel zooming. The window turns its input into
// ViewEvents and hands them to viewWindowProc.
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
  int clientWidth = 0, clientHeight = 0;  // the view's current client size
};

ViewMouseState& viewMouseState();
void setViewClientSize(int width, int height);

// Called with true to capture the mouse for the view, false to release it.
using MouseCaptureFn = std::function<void(bool capture)>;
void setMouseCaptureHandler(MouseCaptureFn handler);

// Handles one view message; false for messages the view leaves to the default.
bool viewWindowProc(const ViewEvent& event);

}  // namespace qorin::app
