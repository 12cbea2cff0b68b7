#pragma once
// The charamake palette (".cmp"), as far as the colour step reads it: shared
// colours at the start and at kDecalColoursAt, then 5120-byte colour groups
// per race, clan and sex. Each colour is four bytes R, G, B, A. The reader
// and the writer under tools/ share these numbers.
#include <cstddef>
#include <cstdint>

namespace qorin::cmp {

constexpr int64_t kColourSize = 4;
constexpr int64_t kSharedColoursAt = 0;
constexpr int64_t kDecalColoursAt = 4096;
constexpr int64_t kGroupSize = 5120;
// Inside a group.
constexpr int64_t kGroupColoursAt = 0;
constexpr int64_t kGroupPairsAt = 1024;
constexpr int64_t kPairSize = 2 * kColourSize;
constexpr int64_t kGroupThirdAt = 3072;

// The group number of a race, tribe and sex.
constexpr int64_t group(int64_t race, int64_t tribe, int64_t sex) { return 4 * race + 2 * ((tribe - 1) & 1) + sex - 2; }
constexpr int64_t groupAt(int64_t group) { return kGroupSize * group; }

constexpr int64_t sharedColourAt(int64_t i) { return kSharedColoursAt + kColourSize * i; }
constexpr int64_t decalColourAt(int64_t i) { return kDecalColoursAt + kColourSize * i; }
constexpr int64_t groupColourAt(int64_t group, int64_t i) { return groupAt(group) + kGroupColoursAt + kColourSize * i; }
// The first colour of pair i; the second follows it.
constexpr int64_t groupPairAt(int64_t group, int64_t i) { return groupAt(group) + kGroupPairsAt + kPairSize * i; }
constexpr int64_t groupThirdAt(int64_t group, int64_t i) { return groupAt(group) + kGroupThirdAt + kColourSize * i; }

}  // namespace qorin::cmp
