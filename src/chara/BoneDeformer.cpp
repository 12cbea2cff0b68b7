// The bone deformer: the per-race bone matrices that bend a model made for one
// race to the body of another, along the tree of race deformers.
#include <algorithm>
#include <cstring>

#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kPbdPath = "chara/xls/boneDeformer/human.pbd";
constexpr size_t kHeaderSize = 8;
constexpr size_t kNodeSize = 8;
constexpr size_t kBoneMatrixSize = 48;

struct PbdTable {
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
    const uint32_t declared = file.u32(0);
    // Headers past the file's end do not exist; the nodes still start after
    // the declared headers.
    deformerCount = static_cast<uint32_t>(
        std::min<uint64_t>(declared, file.size() >= 4 ? (file.size() - 4) / kHeaderSize : 0));
    const uint64_t at = 4 + uint64_t(kHeaderSize) * declared;
    if (at <= file.size()) {
      nodesAt = static_cast<size_t>(at);
      nodeCount = (file.size() - nodesAt) / kNodeSize;
    }
  }
  bool header(int64_t index, DeformerHeader& out) const {
    if (index < 0 || index >= deformerCount) return false;
    const size_t at = 4 + kHeaderSize * size_t(index);
    if (!file.has(at, kHeaderSize)) return false;
    out.raceCode = file.i16(at);
    out.node = file.i16(at + 2);
    out.boneBlock = file.u32(at + 4);
    return true;
  }
  bool nodeParent(int64_t node, int16_t& parent) const {
    if (node < 0 || size_t(node) >= nodeCount) return false;
    parent = file.i16(nodesAt + kNodeSize * size_t(node));
    return true;
  }
  bool nodeHeader(int64_t node, int16_t& header) const {
    if (node < 0 || size_t(node) >= nodeCount) return false;
    header = file.i16(nodesAt + kNodeSize * size_t(node) + 6);
    return true;
  }
  // The bone's matrix in a deformer's bone block (first match by name).
  bool boneMatrix(uint32_t block, std::string_view name, Matrix& out) const {
    const uint32_t count = file.u32(block);
    if (!file.has(block, 4)) return false;
    const uint64_t matricesAt = block + ((uint64_t(2) * count + 7) & ~uint64_t(3));
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t nameOffsetAt = uint64_t(block) + 4 + 2 * i;
      if (nameOffsetAt + 2 > file.size()) return false;
      const int16_t nameOffset = file.i16(static_cast<size_t>(nameOffsetAt));
      if (nameOffset < 0) continue;
      const size_t nameAt = size_t(block) + size_t(nameOffset);
      if (!file.hasTerminatedString(nameAt) || file.cstring(nameAt) != name) continue;
      const uint64_t at = matricesAt + kBoneMatrixSize * i;
      if (at + kBoneMatrixSize > file.size()) return false;
      out = Matrix{};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = file.f32(static_cast<size_t>(at + 16 * r + 4 * c));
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
  int64_t node = current.node;
  for (size_t steps = 0; steps <= pbd.nodeCount; ++steps) {
    int16_t parent = -1;
    if (!pbd.nodeParent(node, parent) || parent < 0) break;
    node = parent;
    Matrix bone;
    if (pbd.boneMatrix(current.boneBlock, boneName, bone)) out = multiply(out, bone);
    int16_t headerIndex = -1;
    if (!pbd.nodeHeader(node, headerIndex) || !pbd.header(headerIndex, current)) break;
    if (current.raceCode == modelRace) return true;
  }
  out = Matrix{};
  return false;
}

}  // namespace qorin
