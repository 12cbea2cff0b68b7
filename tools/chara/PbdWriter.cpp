#include "tools/chara/PbdWriter.h"

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> makePbd(const PbdFile& file) {
  ByteWriter out;
  out.u32(static_cast<uint32_t>(file.deformers.size()));
  std::vector<size_t> offsetFields;
  for (const PbdDeformer& d : file.deformers) {
    out.i16(d.raceCode);
    out.i16(d.node);
    offsetFields.push_back(out.put<uint32_t>(0));
  }
  for (const PbdNode& n : file.nodes) {
    out.i16(n.parent);
    out.i16(0);
    out.i16(0);
    out.i16(n.header);
  }
  for (size_t i = 0; i < file.deformers.size(); ++i) {
    const PbdDeformer& d = file.deformers[i];
    out.padTo((out.size() + 3) & ~size_t(3));
    const size_t block = out.size();
    out.patch<uint32_t>(offsetFields[i], static_cast<uint32_t>(block));
    const size_t m = d.bones.size();
    out.u32(static_cast<uint32_t>(m));
    std::vector<size_t> nameFields;
    for (size_t b = 0; b < m; ++b) nameFields.push_back(out.put<int16_t>(0));
    out.padTo(block + ((2 * m + 7) & ~size_t(3)));
    for (const PbdBone& bone : d.bones)
      for (float f : bone.matrix) out.f32(f);
    for (size_t b = 0; b < m; ++b) {
      out.patch<int16_t>(nameFields[b], static_cast<int16_t>(checkedU16(out.size() - block, "bone name offset")));
      out.cstring(d.bones[b].name);
    }
  }
  return out.bytes;
}

}  // namespace qorin::tools
