#pragma once
// The seeds of the animation targets, made by our writers: a skeleton file
// with mappers (and one of the older layout), an animation file of two
// entries, and bare tagfile blocks (the ones inside those files, and one of
// records that carry only their bitmap).
#include <cstdint>
#include <vector>

namespace qorin::fuzz {

struct AnimSeeds {
  std::vector<uint8_t> skeleton, oldSkeleton, animation;
  std::vector<std::vector<uint8_t>> tagfiles;
};

AnimSeeds makeAnimSeeds();

}  // namespace qorin::fuzz
