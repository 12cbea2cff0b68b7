/*
 * Places an orbit camera's eye and target and builds a right-handed view matrix from them.
 */
#include "render/FrameCamera.h"

#include "platform/math/D3DXMath.h"

namespace qorin {

void cameraEyeAndTarget(const OrbitCamera& camera, Vector3& eye, Vector3& target) {
  // The eye starts at distance along +z from the origin, is turned by the negated pitch about x
  // and then by yaw about y, and only then is moved with the target. With no turn, a distance of 2
  // and a target height of 1.5, the eye is (0, 1.5, 2).
  eye = {0.0f, 0.0f, camera.distance};
  target = {0.0f, 0.0f, 0.0f};
  Matrix turn;
  matrixRotationX(turn, -camera.pitch);
  vec3TransformCoord(eye, eye, turn);
  matrixRotationY(turn, camera.yaw);
  vec3TransformCoord(eye, eye, turn);
  eye.x += camera.targetX;
  eye.y += camera.targetHeight;
  eye.z += camera.targetZ;
  target.x += camera.targetX;
  target.y += camera.targetHeight;
  target.z += camera.targetZ;
}

Matrix viewMatrix(const OrbitCamera& camera) {
  Vector3 eye, target;
  cameraEyeAndTarget(camera, eye, target);
  Matrix view;
  // Up is fixed at +y.
  matrixLookAtRH(view, eye, target, {0.0f, 1.0f, 0.0f});
  return view;
}

}  // namespace qorin
