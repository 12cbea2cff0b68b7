#include "app/capture/TurntableFraming.h"

#include <algorithm>
#include <cmath>

#include "render/FrameProjection.h"

namespace qorin::app {

namespace {

// Room left around the character, a twentieth of the fit.
constexpr float kMargin = 1.05f;

}  // namespace

float turntableDistance(const BoundingBox& box, float targetX, float aspect) {
  if (!(box.maximum.x >= box.minimum.x && box.maximum.y >= box.minimum.y && box.maximum.z >= box.minimum.z))
    return 0.0f;
  // The farthest the bounds reach from the axis: the radius they sweep.
  float radius = 0.0f;
  for (float x : {box.minimum.x, box.maximum.x})
    for (float z : {box.minimum.z, box.maximum.z}) radius = std::max(radius, std::hypot(x - targetX, z));
  const float halfHeight = (box.maximum.y - box.minimum.y) * 0.5f;
  const float tanHalfY = std::tan(kFrameFieldOfViewY * 0.5f);
  const float tanHalfX = tanHalfY * std::max(aspect, 0.01f);
  // Seen from any yaw, nothing is nearer the eye than the distance less the
  // radius, nor farther from the line of sight than the radius sideways or
  // half the height up and down.
  return radius + kMargin * std::max(halfHeight / tanHalfY, radius / tanHalfX);
}

}  // namespace qorin::app
