// The view's mouse turning the orbit camera, and the view matrix built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FreshState.h"
#include "TestSupport.h"
#include "app/shell/OrbitCamera.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewerState.h"
#include "platform/math/D3DXMath.h"

namespace qorin::app {
namespace {

// Fixture that drives viewWindowProc with made-up messages against one ViewerState, and records
// each capture request the handler makes.
class CameraInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view is 400 wide and 300 tall. Drags are measured as fractions of these sizes, so a
    // 100-pixel sideways drag is a quarter of the width.
    viewer_.view = {0, 56, 400, 300};
    // Each capture on or off is appended in order, so tests can check when capture is taken and
    // when it is released.
    viewer_.captureMouse = [this](bool on) { captures_.push_back(on); };
  }
  test::FreshState state;
  // Packs the message, position and wheel delta into one event and hands it straight to the
  // handler; the position defaults to the origin.
  void send(ViewMessage m, int x = 0, int y = 0, int wheel = 0) { viewWindowProc(viewer_, {m, x, y, wheel}); }
  ViewerState viewer_;
  std::vector<bool> captures_;
};

// A left drag turns yaw when |dx| >= |dy| and pitch otherwise, by the drag over the view size
// times kDragTurn: dx 100 gives -100/400 = -0.25, and dy 30 gives 30/300 = 0.1. Pitch stops at
// ±1.55. A right drag lifts the target by distance times dy/height: 2 × 60/300 = 0.4.
TEST_F(CameraInputTest, DragsTurnClampAndMove) {
  struct Case {
    const char* what;
    ViewMessage down, up;
    int dx, dy;
    float startPitch;
    float yaw, pitch, targetHeight;
  } cases[] = {
      {"left sideways turns yaw", ViewMessage::LButtonDown, ViewMessage::LButtonUp, 100, 10, 0.0f,
       -0.25f * kDragTurn, 0.0f, 1.5f},
      {"left |dx| == |dy| turns yaw", ViewMessage::LButtonDown, ViewMessage::LButtonUp, -30, 30, 0.0f,
       0.075f * kDragTurn, 0.0f, 1.5f},
      {"left down turns pitch", ViewMessage::LButtonDown, ViewMessage::LButtonUp, 10, 30, 0.0f, 0.0f,
       0.1f * kDragTurn, 1.5f},
      {"left down a whole view stops at the limit", ViewMessage::LButtonDown, ViewMessage::LButtonUp, 0, 300, 0.0f,
       0.0f, 1.55f, 1.5f},
      {"left up a whole view stops at the other limit", ViewMessage::LButtonDown, ViewMessage::LButtonUp, 0, -300,
       -1.0f, 0.0f, -1.55f, 1.5f},
      {"right drag moves the target height by distance", ViewMessage::RButtonDown, ViewMessage::RButtonUp, 50, 60,
       0.0f, 0.0f, 0.0f, 1.5f + 2.0f * 0.2f},
  };
  for (const auto& c : cases) {
    // Each case starts from a default camera (yaw and pitch 0, target height 1.5, distance 2), so
    // no turn carries over from one case to the next.
    viewer_.camera = OrbitCamera{};
    viewer_.camera.pitch = c.startPitch;
    send(c.down, 200, 100);
    send(ViewMessage::MouseMove, 200 + c.dx, 100 + c.dy);
    send(c.up, 200 + c.dx, 100 + c.dy);
    const OrbitCamera& cam = viewer_.camera;
    EXPECT_NEAR(cam.yaw, c.yaw, 1e-5f) << c.what;
    EXPECT_NEAR(cam.pitch, c.pitch, 1e-5f) << c.what;
    EXPECT_NEAR(cam.targetHeight, c.targetHeight, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(cam.distance, 2.0f) << c.what;
    // Every case ends with its button released, so the button mask is back to zero.
    EXPECT_EQ(viewer_.mouse.buttons, 0u) << c.what;
  }
}

// With both buttons held, a move changes no camera value, yet it still updates the stored
// position.
TEST_F(CameraInputTest, BothButtonsLeaveTheCameraAndMovesTrackTheLastPosition) {
  send(ViewMessage::LButtonDown, 10, 10);
  send(ViewMessage::RButtonDown, 10, 10);
  send(ViewMessage::MouseMove, 90, 70);
  EXPECT_FLOAT_EQ(viewer_.camera.yaw, 0.0f);
  EXPECT_FLOAT_EQ(viewer_.camera.pitch, 0.0f);
  EXPECT_FLOAT_EQ(viewer_.camera.targetHeight, 1.5f);
  send(ViewMessage::RButtonUp, 90, 70);
  // The next move is measured from the last position, not from where the button went down.
  send(ViewMessage::MouseMove, 130, 70);
  // The move from 90 to 130 is 40 pixels over a 400-wide view, giving -0.1 × kDragTurn.
  EXPECT_NEAR(viewer_.camera.yaw, -0.1f * kDragTurn, 1e-5f);
  // Moves with no button held change nothing.
  send(ViewMessage::LButtonUp, 130, 70);
  send(ViewMessage::MouseMove, 300, 290);
  EXPECT_NEAR(viewer_.camera.yaw, -0.1f * kDragTurn, 1e-5f);
  EXPECT_FLOAT_EQ(viewer_.camera.pitch, 0.0f);
}

// Only the first button down asks for capture, and only the last button up releases it, whichever
// button comes first.
TEST_F(CameraInputTest, CaptureFromFirstButtonDownToLastButtonUp) {
  send(ViewMessage::LButtonDown);
  send(ViewMessage::RButtonDown);  // already captured
  send(ViewMessage::LButtonUp);    // the right button still holds it
  EXPECT_EQ(captures_, std::vector<bool>({true}));
  send(ViewMessage::RButtonUp);
  EXPECT_EQ(captures_, std::vector<bool>({true, false}));
  send(ViewMessage::RButtonDown);
  send(ViewMessage::LButtonDown);
  send(ViewMessage::RButtonUp);
  send(ViewMessage::LButtonUp);
  EXPECT_EQ(captures_, std::vector<bool>({true, false, true, false}));
}

// Left-button messages log their name, and capture changes appear only on left messages;
// right-button downs and ups log nothing. Each move with a button held logs flags (L, R, or * for
// a button that is up), the position and the delta from the previous position, e.g. (5,6) to (8,4)
// is Move(3,-2).
TEST_F(CameraInputTest, DebugLinesAsWritten) {
  test::TraceCapture trace;
  send(ViewMessage::LButtonDown, 5, 6);
  send(ViewMessage::MouseMove, 8, 4);
  send(ViewMessage::RButtonDown, 8, 4);
  send(ViewMessage::MouseMove, 7, 4);
  send(ViewMessage::LButtonUp, 7, 4);
  send(ViewMessage::MouseMove, 7, -3);
  send(ViewMessage::RButtonUp, 7, -3);
  send(ViewMessage::LButtonDown, 1, 1);
  send(ViewMessage::LButtonUp, 1, 1);
  std::vector<std::string> expected = {
      "On WM_LBUTTONDOWN\r\n",
      "SetCapture :WM_LBUTTONDOWN\r\n",
      "L* On WM_MOUSEMOVE\r\n Pos(8,4) Move(3,-2)\r\n",
      "LR On WM_MOUSEMOVE\r\n Pos(7,4) Move(-1,0)\r\n",
      "On WM_LBUTTONUP\r\n",
      "*R On WM_MOUSEMOVE\r\n Pos(7,-3) Move(0,-7)\r\n",
      "On WM_LBUTTONDOWN\r\n",
      "SetCapture :WM_LBUTTONDOWN\r\n",
      "On WM_LBUTTONUP\r\n",
      "ReleaseCapture :WM_LBUTTONUP\r\n",
  };
  EXPECT_EQ(trace.lines(), expected);
}

// Each -120 wheel step multiplies the distance by 1.1 and each +120 step brings it back in, kept
// between 0.2 and 400. Ten steps out from 2 give 2 × 1.1^10 ≈ 5.19.
TEST_F(CameraInputTest, WheelStepsZoomWithinTheLimits) {
  for (int i = 0; i < 10; ++i) send(ViewMessage::MouseWheel, 0, 0, -120);
  EXPECT_NEAR(viewer_.camera.distance, 2.0f * std::pow(1.1f, 10.0f), 1e-4f);
  EXPECT_NEAR(viewer_.camera.distance, 5.1875f, 1e-3f);
  for (int i = 0; i < 100; ++i) send(ViewMessage::MouseWheel, 0, 0, -120);
  EXPECT_FLOAT_EQ(viewer_.camera.distance, 400.0f);
  for (int i = 0; i < 200; ++i) send(ViewMessage::MouseWheel, 0, 0, 120);
  EXPECT_FLOAT_EQ(viewer_.camera.distance, 0.2f);
  send(ViewMessage::MouseWheel, 0, 0, -120);
  // One step out from the 0.2 floor gives 0.2 × 1.1 = 0.22, so the clamp leaves nothing held back
  // beyond the limit.
  EXPECT_NEAR(viewer_.camera.distance, 0.22f, 1e-6f);
}

TEST_F(CameraInputTest, EmptyViewTurnsNothing) {
  // A zero-sized view leaves yaw and pitch unchanged, however far the mouse moves.
  viewer_.view = {0, 56, 0, 0};
  send(ViewMessage::LButtonDown, 0, 0);
  send(ViewMessage::MouseMove, 50, 0);
  send(ViewMessage::MouseMove, 50, 80);
  EXPECT_FLOAT_EQ(viewer_.camera.yaw, 0.0f);
  EXPECT_FLOAT_EQ(viewer_.camera.pitch, 0.0f);
}

// The eye sits at distance from the target: eye = target + distance × (cos pitch sin yaw, sin
// pitch, cos pitch cos yaw). The cases' camera fields read as targetHeight, targetX, distance,
// yaw, pitch, targetZ. For example, targetX 0.5, distance 3 and yaw π/2 put the eye at x = 3.5.
TEST(ViewMatrix, LooksFromTheOrbitEyeAtTheTarget) {
  struct Case {
    OrbitCamera camera;
    Vector3 eye;
  } cases[] = {
      {{1.5f, 0.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 1.5f, 2.0f}},
      {{1.0f, 0.5f, 3.0f, 1.5707963f, 0.0f}, {3.5f, 1.0f, 0.0f}},
      {{0.0f, 0.0f, 2.0f, 0.0f, 0.5235988f}, {0.0f, 1.0f, 1.7320508f}},  // pitch up raises the eye
      {{1.0f, 0.5f, 3.0f, 1.5707963f, 0.0f, -0.75f}, {3.5f, 1.0f, -0.75f}},  // the target moved along z
  };
  for (const auto& c : cases) {
    Vector3 eye, target;
    // Fills eye and target as outputs. The target is (targetX, targetHeight, targetZ), whatever
    // the angles.
    cameraEyeAndTarget(c.camera, eye, target);
    EXPECT_NEAR(eye.x, c.eye.x, 1e-5f);
    EXPECT_NEAR(eye.y, c.eye.y, 1e-5f);
    EXPECT_NEAR(eye.z, c.eye.z, 1e-5f);
    EXPECT_FLOAT_EQ(target.x, c.camera.targetX);
    EXPECT_FLOAT_EQ(target.y, c.camera.targetHeight);
    EXPECT_FLOAT_EQ(target.z, c.camera.targetZ);
    // The view puts the eye at the origin and the target straight ahead (-z).
    Matrix view = viewMatrix(c.camera);
    Vector3 e, t;
    vec3TransformCoord(e, eye, view);
    vec3TransformCoord(t, target, view);
    EXPECT_NEAR(vec3Length(e), 0.0f, 1e-5f);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    // The target lands at -distance on z, so the view matrix keeps the eye-to-target distance
    // unscaled.
    EXPECT_NEAR(t.z, -c.camera.distance, 1e-5f);
  }
}

}  // namespace
}  // namespace qorin::app
