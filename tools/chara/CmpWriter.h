#pragma once
// The charamake palette (".cmp"): shared colours at 0 and 4096, then 5120-byte
// colour groups per race, clan and sex; each colour is R, G, B, A.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorin::tools {

using Rgba = std::array<uint8_t, 4>;

class CmpWriter {
 public:
  // The group of a race, tribe and sex as the reader computes it.
  static int group(int race, int tribe, int sex) { return 4 * race + 2 * ((tribe - 1) & 1) + sex - 2; }

  void setShared(int index, const Rgba& c) { put(4 * index, c); }
  void setDecal(int index, const Rgba& c) { put(4096 + 4 * index, c); }
  void setGroupColour(int group, int index, const Rgba& c) { put(5120 * group + 4 * index, c); }
  void setGroupPair(int group, int index, const Rgba& first, const Rgba& second) {
    put(5120 * group + 1024 + 8 * index, first);
    put(5120 * group + 1024 + 8 * index + 4, second);
  }
  void setGroupThird(int group, int index, const Rgba& c) { put(5120 * group + 3072 + 4 * index, c); }
  // The file ends after this many groups (default: the last group written).
  void setGroupCount(int count);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void put(size_t at, const Rgba& c);
  std::vector<uint8_t> bytes_;
};

}  // namespace qorin::tools
