#pragma once
// The bone deformer (".pbd"): deformer headers (race, tree node, bone block
// offset), the tree nodes, then each deformer's bone block (names and one
// 3x4 affine matrix per bone).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::tools {

using Affine3x4 = std::array<float, 12>;  // three rows of four
constexpr Affine3x4 kIdentity3x4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

struct PbdBone {
  std::string name;
  Affine3x4 matrix = kIdentity3x4;
};

struct PbdDeformer {
  int16_t raceCode = 0;
  int16_t node = 0;
  std::vector<PbdBone> bones;
};

struct PbdNode {
  int16_t parent = -1;
  int16_t header = 0;
};

struct PbdFile {
  std::vector<PbdDeformer> deformers;
  std::vector<PbdNode> nodes;
};

std::vector<uint8_t> makePbd(const PbdFile& file);

}  // namespace qorin::tools
