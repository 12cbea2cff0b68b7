#pragma once
// The charamake palette (".cmp"): shared colours at 0 and 4096, then 5120-byte
// colour groups per race, clan and sex; each colour is R, G, B, A.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chara/CmpFormat.h"

namespace qorin::tools {

using Rgba = std::array<uint8_t, 4>;

class CmpWriter {
 public:
  // The group of a race, tribe and sex as the reader computes it.
  static int group(int race, int tribe, int sex) { return static_cast<int>(cmp::group(race, tribe, sex)); }

  void setShared(int index, const Rgba& c) { put(cmp::sharedColourAt(index), c); }
  void setDecal(int index, const Rgba& c) { put(cmp::decalColourAt(index), c); }
  void setGroupColour(int group, int index, const Rgba& c) { put(cmp::groupColourAt(group, index), c); }
  void setGroupPair(int group, int index, const Rgba& first, const Rgba& second) {
    put(cmp::groupPairAt(group, index), first);
    put(cmp::groupPairAt(group, index) + cmp::kColourSize, second);
  }
  void setGroupThird(int group, int index, const Rgba& c) { put(cmp::groupThirdAt(group, index), c); }
  // The file ends after this many groups (default: the last group written).
  void setGroupCount(int count);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void put(int64_t at, const Rgba& c);
  std::vector<uint8_t> bytes_;
};

}  // namespace qorin::tools
