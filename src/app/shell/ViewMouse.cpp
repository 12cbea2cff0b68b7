/*
 * Turns the view's mouse events into changes to the mouse state and the orbit camera. Button
 * presses and releases keep a bitmask of held buttons: the mouse is captured when the first button
 * goes down and released when the last comes up. A move turns or raises the camera by the drag as
 * a fraction of the view size. Each wheel event zooms one step within fixed limits.
 */
#include "app/shell/ViewMouse.h"

#include <algorithm>
#include <cstdlib>

#include "app/shell/OrbitCamera.h"
#include "app/shell/ViewerState.h"
#include "platform/core/Trace.h"

namespace qorin::app {
namespace {

// Capture is optional: a viewer without a capture callback still tracks its buttons.
void capture(const ViewerState& viewer, bool on) {
  if (viewer.captureMouse) viewer.captureMouse(on);
}

// A view with no client area (minimised) turns nothing rather than by infinity.
float fraction(int delta, int size) { return size > 0 ? static_cast<float>(delta) / static_cast<float>(size) : 0.0f; }

void onMouseMove(ViewerState& viewer, int x, int y) {
  ViewMouseState& mouse = viewer.mouse;
  int dx = x - mouse.lastX;
  int dy = y - mouse.lastY;
  float fx = fraction(dx, viewer.view.width);
  float fy = fraction(dy, viewer.view.height);
  OrbitCamera& camera = viewer.camera;
  // Only the left and right bits choose the action. With both held, a move only traces.
  switch (mouse.buttons & (kLeftButtonBit | kRightButtonBit)) {
    case kLeftButtonBit:
      debugTrace("L* On WM_MOUSEMOVE\r\n Pos(%d,%d) Move(%d,%d)\r\n", x, y, dx, dy);
      // A left drag moves only along its larger axis. For example, dx 3 and dy -10 change pitch
      // alone; when the two are equal, yaw turns.
      if (std::abs(dx) < std::abs(dy)) {
        camera.pitch = std::clamp(camera.pitch + fy * kDragTurn, -kPitchLimit, kPitchLimit);
      } else {
        // Yaw has no limit, unlike pitch.
        camera.yaw = camera.yaw - fx * kDragTurn;
      }
      break;
    case kRightButtonBit:
      debugTrace("*R On WM_MOUSEMOVE\r\n Pos(%d,%d) Move(%d,%d)\r\n", x, y, dx, dy);
      // The target height moves in proportion to the camera distance: at distance 4, a drag over
      // half the view height raises it by 2.
      camera.targetHeight = camera.targetHeight + camera.distance * fy;
      break;
    case kLeftButtonBit | kRightButtonBit:
      debugTrace("LR On WM_MOUSEMOVE\r\n Pos(%d,%d) Move(%d,%d)\r\n", x, y, dx, dy);
      break;
    default:
      break;
  }
  // Stored after every move, even with no button held, so the next drag starts from where the
  // cursor really is.
  mouse.lastX = x;
  mouse.lastY = y;
}

void onWheel(OrbitCamera& camera, int delta) {
  // Only the sign matters, so each event changes the distance by exactly one factor. A delta of
  // zero zooms in.
  if (delta < 0) {
    camera.distance = std::min(camera.distance * kWheelFactor, kMaxDistance);
  } else {
    camera.distance = std::max(camera.distance / kWheelFactor, kMinDistance);
  }
}

}  // namespace

bool viewWindowProc(ViewerState& viewer, const ViewEvent& event) {
  ViewMouseState& mouse = viewer.mouse;
  switch (event.message) {
    case ViewMessage::LButtonDown:
      debugTrace("On WM_LBUTTONDOWN\r\n");
      if (mouse.buttons == 0) {
        debugTrace("SetCapture :WM_LBUTTONDOWN\r\n");
        capture(viewer, true);
      }
      // lastX and lastY are reset at the press so the first move is measured from the press point.
      mouse.lastX = mouse.leftDownX = event.x;
      mouse.lastY = mouse.leftDownY = event.y;
      mouse.buttons |= kLeftButtonBit;
      return true;
    case ViewMessage::LButtonUp:
      mouse.buttons &= ~kLeftButtonBit;
      debugTrace("On WM_LBUTTONUP\r\n");
      if (mouse.buttons == 0) {
        debugTrace("ReleaseCapture :WM_LBUTTONUP\r\n");
        capture(viewer, false);
      }
      return true;
    case ViewMessage::RButtonDown:
      if (mouse.buttons == 0) capture(viewer, true);
      mouse.lastX = mouse.rightDownX = event.x;
      mouse.lastY = mouse.rightDownY = event.y;
      mouse.buttons |= kRightButtonBit;
      return true;
    case ViewMessage::RButtonUp:
      mouse.buttons &= ~kRightButtonBit;
      if (mouse.buttons == 0) capture(viewer, false);
      return true;
    case ViewMessage::MouseMove:
      onMouseMove(viewer, event.x, event.y);
      return true;
    case ViewMessage::MouseWheel:
      onWheel(viewer.camera, event.wheelDelta);
      return true;
    case ViewMessage::Paint:  // the picture comes from the frame
    case ViewMessage::Size:
    case ViewMessage::Command:
      return true;
  }
  // Reached only for values outside the enum.
  return false;
}

}  // namespace qorin::app
