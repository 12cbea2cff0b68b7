// The bone deformer: the per-race bone matrices that bend a model made for one
// race to the body of another, along the tree of race deformers.
#include <algorithm>
#include <cstring>
#include "chara/PbdFormat.h"
#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kPbdPath = "chara/xls/boneDeformer/human.pbd";

struct PbdTable {
  static constexpr bool kGameData = true;
  detail::TableSlot slot;
};
detail::TableSlot& pbdSlot() { return currentContext().get<PbdTable>().slot; }

struct DeformerHeader {
  int16_t raceCode = 0;
  int16_t node = 0;
  uint32_t boneBlock = 0;
};

struct PbdView {
  ByteView file;
  uint32_t deformerCount = 0;
  size_t nodesAt = 0;
  size_t nodeCount = 0;  // tree nodes that lie inside the file

  explicit PbdView(ByteView bytes) : file(bytes) {
    const uint32_t declared = file.u32(pbd::kDeformerCountAt);
    // Headers past the file's end do not exist; the nodes still start after
    // the declared headers.
    deformerCount = static_cast<uint32_t>(std::min<uint64_t>(
        declared, file.size() >= pbd::kDeformersAt ? (file.size() - pbd::kDeformersAt) / pbd::kDeformerSize : 0));
    const uint64_t at = pbd::nodesAt(declared);
    if (at <= file.size()) {
      nodesAt = static_cast<size_t>(at);
      nodeCount = (file.size() - nodesAt) / pbd::kNodeSize;
    }
  }
  bool header(int64_t index, DeformerHeader& out) const {
    if (index < 0 || index >= deformerCount) return false;
    const ByteView h = file.sub(static_cast<size_t>(pbd::deformerAt(uint64_t(index))), pbd::kDeformerSize);
    if (h.empty()) return false;
    out.raceCode = h.i16(pbd::kDeformerRaceAt);
    out.node = h.i16(pbd::kDeformerNodeAt);
    out.boneBlock = h.u32(pbd::kDeformerBoneBlockAt);
    return true;
  }
  size_t nodeAt(int64_t node) const { return nodesAt + pbd::kNodeSize * size_t(node); }
  bool nodeParent(int64_t node, int16_t& parent) const {
    if (node < 0 || size_t(node) >= nodeCount) return false;
    parent = file.i16(nodeAt(node) + pbd::kNodeParentAt);
    return true;
  }
  bool nodeHeader(int64_t node, int16_t& header) const {
    if (node < 0 || size_t(node) >= nodeCount) return false;
    header = file.i16(nodeAt(node) + pbd::kNodeHeaderAt);
    return true;
  }
  // Whether the string at `at` is `name`, ended by its zero: compared over the
  // name's own bytes, never scanned to the end of the file (a block of many
  // bones over a long unterminated run would scan it once for each bone).
  bool namedAt(size_t at, std::string_view name) const {
    if (name.find('\0') != std::string_view::npos) return false;
    const ByteView stored = file.sub(at, name.size() + 1);
    return !stored.empty() && stored.data()[name.size()] == 0 &&
           std::memcmp(stored.data(), name.data(), name.size()) == 0;
  }
  // The bone's matrix in a deformer's bone block (first match by name).
  // `budget` is how many more bone entries the walk may look at; it ends at 0.
  bool boneMatrix(uint32_t block, std::string_view name, Matrix& out, size_t& budget) const {
    const uint32_t count = file.u32(block + pbd::kBoneCountAt);
    if (!file.has(block, sizeof(uint32_t))) return false;
    for (uint64_t i = 0; i < count && budget > 0; ++i, --budget) {
      const uint64_t nameOffsetAt = uint64_t(block) + pbd::boneNameOffsetAt(i);
      if (nameOffsetAt + pbd::kBoneNameOffsetSize > file.size()) return false;
      const int16_t nameOffset = file.i16(static_cast<size_t>(nameOffsetAt));
      if (nameOffset < 0) continue;
      const size_t nameAt = size_t(block) + size_t(nameOffset);
      if (!namedAt(nameAt, name)) continue;
      const uint64_t at = uint64_t(block) + pbd::matrixAt(count, i);
      if (at + pbd::kMatrixSize > file.size()) return false;
      out = Matrix{};
      for (size_t r = 0; r < pbd::kMatrixRows; ++r)
        for (size_t c = 0; c < pbd::kMatrixColumns; ++c)
          out.m[r][c] = file.f32(static_cast<size_t>(at + pbd::matrixElementAt(r, c)));
      return true;
    }
    return false;
  }
};

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
  return out;
}

}  // namespace

bool deformerMatrix(int modelRace, int characterRace, std::string_view boneName, Matrix& out) {
  out = Matrix{};
  PbdView pbd(detail::loadTable(pbdSlot(), kPbdPath));

  DeformerHeader current;
  bool found = false;
  for (uint32_t i = 0; i < pbd.deformerCount && !found; ++i)
    found = pbd.header(i, current) && current.raceCode == characterRace;
  if (!found) return false;
  if (current.raceCode == modelRace) return true;

  // Each step climbs one node, so a walk longer than the file's node count
  // means the parent links form a loop: treat it like reaching the root.
  // The walk looks at no more bone entries than the file holds name offsets
  // (two bytes each): a table whose blocks overlap, or whose deformers share
  // one long block, cannot make it look at every block's bones for every step.
  size_t budget = pbd.file.size() / pbd::kBoneNameOffsetSize;
  int64_t node = current.node;
  for (size_t steps = 0; steps <= pbd.nodeCount; ++steps) {
    int16_t parent = -1;
    if (!pbd.nodeParent(node, parent) || parent < 0) break;
    node = parent;
    Matrix bone;
    if (pbd.boneMatrix(current.boneBlock, boneName, bone, budget)) out = multiply(out, bone);
    if (budget == 0) break;
    int16_t headerIndex = -1;
    if (!pbd.nodeHeader(node, headerIndex) || !pbd.header(headerIndex, current)) break;
    if (current.raceCode == modelRace) return true;
  }
  out = Matrix{};
  return false;
}

}  // namespace qorin
