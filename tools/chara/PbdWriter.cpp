/*
 * Writes a pbd file in two passes over the deformers: headers and tree nodes go in fixed slots
 * first, then each deformer's bone block is appended and its offset patched back into that
 * deformer's header.
 */
#include "tools/chara/PbdWriter.h"

#include "chara/PbdFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> makePbd(const PbdFile& file) {
  const size_t deformerCount = file.deformers.size();
  const size_t nodesAt = pbd::nodesAt(deformerCount);
  ByteWriter out;
  out.padTo(nodesAt + pbd::kNodeSize * file.nodes.size());
  out.patch<uint32_t>(pbd::kDeformerCountAt, static_cast<uint32_t>(deformerCount));
  for (size_t i = 0; i < deformerCount; ++i) {
    const size_t at = pbd::deformerAt(i);
    out.patch<int16_t>(at + pbd::kDeformerRaceAt, file.deformers[i].raceCode);
    out.patch<int16_t>(at + pbd::kDeformerNodeAt, file.deformers[i].node);
  }
  for (size_t n = 0; n < file.nodes.size(); ++n) {
    const size_t at = nodesAt + pbd::kNodeSize * n;
    out.patch<int16_t>(at + pbd::kNodeParentAt, file.nodes[n].parent);
    out.patch<int16_t>(at + pbd::kNodeHeaderAt, file.nodes[n].header);
  }
  for (size_t i = 0; i < deformerCount; ++i) {
    const PbdDeformer& d = file.deformers[i];
    // Bone blocks start on a multiple of 4, like the matrices inside them.
    out.padTo((out.size() + 3) & ~size_t(3));
    // A buffer ending at byte 42 is padded to 44 before the block starts.
    const size_t block = out.size();
    out.patch<uint32_t>(pbd::deformerAt(i) + pbd::kDeformerBoneBlockAt, static_cast<uint32_t>(block));
    const size_t m = d.bones.size();
    // Padding to the end of the last matrix makes the bone names appended below land after all
    // matrices.
    out.padTo(block + pbd::matrixAt(m, m));
    out.patch<uint32_t>(block + pbd::kBoneCountAt, static_cast<uint32_t>(m));
    for (size_t b = 0; b < m; ++b) {
      const size_t matrixAt = block + pbd::matrixAt(m, b);
      for (size_t r = 0; r < pbd::kMatrixRows; ++r)
        for (size_t c = 0; c < pbd::kMatrixColumns; ++c)
          out.patch<float>(matrixAt + pbd::matrixElementAt(r, c), d.bones[b].matrix[r * pbd::kMatrixColumns + c]);
    }
    for (size_t b = 0; b < m; ++b) {
      // Each name offset is relative to the bone block, taken just before that name is appended;
      // an offset past 0xFFFF throws.
      out.patch<int16_t>(block + pbd::boneNameOffsetAt(b),
                         static_cast<int16_t>(checkedU16(out.size() - block, "bone name offset")));
      out.cstring(d.bones[b].name);
    }
  }
  return out.bytes;
}

}  // namespace qorin::tools
