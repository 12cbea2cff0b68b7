#pragma once
// The frame's projection: a right-handed perspective of 30 degrees vertical
// field of view whose far plane follows the camera's distance, with the
// aspect ratio of the view's client area.
#include "platform/math/MathTypes.h"

namespace qorin {

constexpr float kFrameFieldOfViewY = 0.5235988f;  // pi / 6
constexpr float kFrameNearPlane = 0.1f;

// width / height of the client area; 1 while the area is empty (a minimised
// window), which would otherwise give an infinite or undefined ratio.
float viewAspect(int clientWidth, int clientHeight);
// Far enough to hold the character from every side of the orbit.
inline float frameFarPlane(float cameraDistance) { return 2.0f * cameraDistance + 10.0f; }
Matrix frameProjection(float aspect, float cameraDistance);

}  // namespace qorin
