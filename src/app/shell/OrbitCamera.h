#pragma once
// The orbit camera that the mouse in the view turns and zooms, and the view
// matrix the frame builds from it. Row-vector matrices, right-handed.
#include "platform/math/MathTypes.h"

namespace qorin::app {

struct OrbitCamera {
  float targetHeight = 1.5f;  // y of the point looked at
  float targetX = 0.0f;       // x of the point looked at
  float distance = 2.0f;      // eye to the point looked at
  float yaw = 0.0f;           // about the y axis, radians
  float pitch = 0.0f;         // about the x axis, radians, within +-kPitchLimit
};

constexpr float kPitchLimit = 1.55f;
constexpr float kMinDistance = 0.2f;
constexpr float kMaxDistance = 400.0f;
constexpr float kWheelFactor = 1.1f;
// A drag across the whole view turns by this many radians.
constexpr float kDragTurn = 3.14159f;

// The viewer's one camera; it keeps its values for the whole run.
OrbitCamera& orbitCamera();
void resetOrbitCamera();

// Where the eye and the point looked at are for this camera.
void cameraEyeAndTarget(const OrbitCamera& camera, Vector3& eye, Vector3& target);
// The right-handed look-at view of the camera (up is +y).
Matrix viewMatrix(const OrbitCamera& camera);
Matrix viewMatrix();

}  // namespace qorin::app
