#pragma once
// A turntable's camera distance when none is given: the character's bounds
// stay in the picture at every yaw of the turn, the tail of a long monster
// as it swings towards the camera included.
#include "chara/CQorinCharactor.h"

namespace qorin::app {

// The turn is about the vertical axis through x = targetX, z = 0; the frame
// looks at the middle of the bounds' height. aspect: the picture's width over
// its height. 0 for empty bounds.
float turntableDistance(const BoundingBox& box, float targetX, float aspect);

}  // namespace qorin::app
