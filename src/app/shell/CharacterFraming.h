#pragma once
// Framing the character: the box its skinned vertices fill over its animation
// (a character lying down or turning is framed as it moves, not as it stands
// in its model's rest box), and the camera distance and target that show that
// box whole from the camera's direction with a margin.
#include <vector>

#include "app/shell/OrbitCamera.h"
#include "chara/CQorinCharactor.h"

namespace qorin::app {

// The times a framing looks at: count times evenly over an animation of this
// length (from 0), or just 0 when nothing plays.
std::vector<float> framingTimes(float animationLength, int count);

// The box of the vertices of every model the character draws, skinned by its
// current animation at each of the times (the character is left posed at the
// last). False when it has no vertex to skin.
bool posedBounds(CQorinCharactor& character, const std::vector<float>& times, BoundingBox& box);

// Where the framed camera looks and from how far.
struct Framing {
  float targetX = 0.0f;
  float targetY = 0.0f;
  float targetZ = 0.0f;
  float distance = 2.0f;
};

// The target at the box's middle and the nearest distance from which, looking along the
// camera's yaw and pitch with the frame's field of view and this aspect
// ratio, every corner of the box lies inside the middle nine tenths of the
// picture. The distance is kept within the camera's limits.
Framing frameBox(const BoundingBox& box, const OrbitCamera& camera, float aspect);

}  // namespace qorin::app
