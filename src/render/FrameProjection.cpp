/*
 * Turns the view's client size into an aspect ratio and builds the frame's perspective matrix from
 * it.
 */
#include "render/FrameProjection.h"

#include "platform/math/D3DXMath.h"

namespace qorin {

float viewAspect(int clientWidth, int clientHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return 1.0f;
  return static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
}

// The far plane grows with distance: a camera 5 units away gives 2 x 5 + 10 = 20.
Matrix frameProjection(float aspect, float cameraDistance) {
  Matrix projection;
  matrixPerspectiveFovRH(projection, kFrameFieldOfViewY, aspect, kFrameNearPlane, frameFarPlane(cameraDistance));
  return projection;
}

}  // namespace qorin
