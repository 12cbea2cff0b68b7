#pragma once
// Where a frame's CPU time went, for the frame benchmark: parameter
// preparation (per-frame textures, the character and its block, bounds),
// posing (animation choice and update), drawing calls (transforms, scene
// constants, targets and the three phases) and Present.
#include <cstdint>

namespace qorin {

struct FrameTimings {
  int64_t prepareNs = 0;
  int64_t poseNs = 0;
  int64_t drawNs = 0;
  int64_t presentNs = 0;
};

}  // namespace qorin
