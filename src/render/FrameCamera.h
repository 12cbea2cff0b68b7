#pragma once
// The orbit camera as the frame sees it: a point on the y axis (moved along x
// and z) looked at from a distance, turned by yaw and pitch. The shell turns and
// zooms it with the mouse; the frame sets targetHeight to the middle of the
// character's bounds and builds the view from it. Row-vector matrices,
// right-handed.
#include "platform/math/MathTypes.h"

namespace qorin {

struct OrbitCamera {
  float targetHeight = 1.5f;  // y of the point looked at
  float targetX = 0.0f;       // x of the point looked at
  float distance = 2.0f;      // eye to the point looked at
  float yaw = 0.0f;           // about the y axis, radians
  float pitch = 0.0f;         // about the x axis, radians
  float targetZ = 0.0f;       // z of the point looked at (the viewer's pan and framing; 0 elsewhere)
};

// Where the eye and the point looked at are for this camera.
void cameraEyeAndTarget(const OrbitCamera& camera, Vector3& eye, Vector3& target);
// The right-handed look-at view of the camera (up is +y).
Matrix viewMatrix(const OrbitCamera& camera);

}  // namespace qorin
