/*
 * parseLayout cuts the file into the blocks named by the header's offset and size pairs. It then
 * walks the model-data block with a TableCursor, one table after another in a fixed order, and
 * records each table's file offset and the count of records that fit. The record accessors read
 * fields by index from file at those offsets. Short or overrunning blocks set damaged rather than
 * failing; only a file shorter than its header returns false.
 */
#include "resource/MdlFormat.h"

#include <string_view>

#include "platform/core/TableCursor.h"

namespace qorin::mdl {

bool parseLayout(ByteView file, Layout& l) {
  // Reset first so no value from an earlier parse survives into this one.
  l = Layout{};
  if (file.size() < kFileHeaderSize) return false;
  l.file = file;
  // A block reaching past the file keeps the part that exists.
  auto blockOf = [&](uint32_t offsetAt, uint32_t sizeAt) {
    const uint32_t offset = file.u32(offsetAt), size = file.u32(sizeAt);
    ByteView rest = file.from(offset);
    // The block is kept, cut to the bytes present; only the flag records the loss.
    if (rest.size() < size) l.damaged = true;
    return rest.sub(0, rest.size() < size ? rest.size() : size);
  };
  l.decls = blockOf(kDeclOffsetAt, kDeclSizeAt);
  l.modelData = blockOf(kModelDataOffsetAt, kModelDataSizeAt);
  for (uint32_t i = 0; i < 3; ++i) {
    l.vertexData[i] = blockOf(kVertexOffsetAt + 4 * i, kVertexSizeAt + 4 * i);
    l.indexData[i] = blockOf(kIndexOffsetAt + 4 * i, kIndexSizeAt + 4 * i);
  }

  const ByteView md = l.modelData;
  // walk.at() stays relative to the block, since md is read with it, while the positions table()
  // stores carry base and are file offsets, as count() and the accessors read them from file.
  const size_t base = md.data() ? md.data() - file.data() : 0;
  TableCursor walk(md.size(), 0, base);

  // The first four bytes are passed over; the u32 after them is the string area's size.
  walk.skip(4);
  const uint32_t stringSize = md.u32(walk.at());
  walk.skip(4);
  if (!walk.cut()) {
    const size_t at = walk.at();
    // Cut to what remains of the block, so a too-large size keeps only the bytes present.
    l.strings = md.sub(at, stringSize < md.size() - at ? stringSize : md.size() - at);
    walk.skip(stringSize);
  }
  size_t unused = 0;
  // Without a whole model header, count() gives 0 for every field and each header-counted table
  // below comes out empty.
  const bool headerOk = walk.table(1, kModelHeaderSize, l.headerAt) == 1;
  auto count = [&](uint32_t field) -> uint32_t { return headerOk ? file.u16(l.headerAt + field) : 0; };
  // Skipped tables are walked only so the cursor moves past them; their position goes into unused.
  walk.table(count(kSkipped3CountAt), kSkipped3Size, unused);
  // The LOD table always has three records; its count comes from no header field.
  l.lodCount = walk.table(kLodCount, kLodSize, l.lodsAt);
  l.meshCount = walk.table(count(kMeshCountAt), kMeshSize, l.meshesAt);
  walk.table(count(kSkipped6CountAt), kSkipped6Size, unused);
  l.attributeCount = walk.table(count(kAttributeCountAt), 4, l.attributesAt);
  l.submeshCount = walk.table(count(kSubmeshCountAt), kSubmeshSize, l.submeshesAt);
  walk.table(count(kSkipped9CountAt), kSkipped9Size, unused);
  l.materialCount = walk.table(count(kMaterialCountAt), 4, l.materialsAt);
  l.boneCount = walk.table(count(kBoneCountAt), 4, l.bonesAt);
  l.boneTableCount = walk.table(count(kBoneTableCountAt), kBoneTableSize, l.boneTablesAt);
  l.shapeCount = walk.table(count(kShapeCountAt), kShapeSize, l.shapesAt);
  l.shapeMeshCount = walk.table(count(kShapeMeshCountAt), kShapeMeshSize, l.shapeMeshesAt);
  l.shapeValueCount = walk.table(count(kShapeValueCountAt), kShapeValueSize, l.shapeValuesAt);
  // A u32 byte count of a spare area, skipped along with the four bytes that hold it.
  const uint32_t spare = walk.cut() ? 0 : md.u32(walk.at());
  walk.skip(4);
  walk.skip(spare);
  // A negative padding count would step back into the table before it; none is
  // taken as no padding.
  const int8_t padding = walk.cut() ? 0 : static_cast<int8_t>(md.u8(walk.at()));
  walk.skip(1);
  walk.skip(padding > 0 ? padding : 0);
  l.boxesAt = base + walk.at();
  // Only whole boxes count: with 100 bytes left, boxCount is 3 and the last 4 bytes are ignored.
  l.boxCount = walk.cut() ? 0 : static_cast<uint32_t>((md.size() - walk.at()) / kBoundingBoxSize);
  // A table or skip that ran past the block still returns true, with damaged set.
  if (walk.cut()) l.damaged = true;
  return true;
}

Layout::Mesh Layout::mesh(uint32_t index) const {
  // The index is widened to size_t before the multiply, so index*36 cannot overflow 32 bits.
  const size_t at = meshesAt + size_t(index) * kMeshSize;
  Mesh m;
  m.vertexCount = file.u32(at + kMeshVertexCountAt);
  m.material = file.u16(at + kMeshMaterialAt);
  m.firstSubmesh = file.u16(at + kMeshFirstSubmeshAt);
  m.submeshCount = file.u16(at + kMeshSubmeshCountAt);
  m.boneTable = file.u16(at + kMeshBoneTableAt);
  // Three streams: u32 offsets at 20, 24 and 28, and u8 strides at 32, 33 and 34 of the record.
  for (int s = 0; s < 3; ++s) {
    m.streamOffset[s] = file.u32(at + kMeshStreamOffsetAt + 4 * s);
    m.stride[s] = file.u8(at + kMeshStrideAt + s);
  }
  return m;
}

Layout::Lod Layout::lod(uint32_t index) const {
  // The first record sits at lodsAt, the second at lodsAt + 60, the third at lodsAt + 120.
  const size_t at = lodsAt + size_t(index) * kLodSize;
  Lod l;
  l.mainIndex = file.u16(at + kLodMainIndexAt);
  l.mainCount = file.u16(at + kLodMainCountAt);
  l.secondIndex = file.u16(at + kLodSecondIndexAt);
  l.secondCount = file.u16(at + kLodSecondCountAt);
  l.thirdIndex = file.u16(at + kLodThirdIndexAt);
  l.thirdCount = file.u16(at + kLodThirdCountAt);
  l.vertexBufferSize = file.u32(at + kLodVertexBufferSizeAt);
  l.indexBufferSize = file.u32(at + kLodIndexBufferSizeAt);
  return l;
}

Layout::Submesh Layout::submesh(uint32_t index) const {
  const size_t at = submeshesAt + size_t(index) * kSubmeshSize;
  return {file.u32(at + kSubmeshFirstIndexAt), file.u32(at + kSubmeshIndexCountAt),
          file.u32(at + kSubmeshAttributeMaskAt)};
}

Layout::Shape Layout::shape(uint32_t index) const {
  const size_t at = shapesAt + size_t(index) * kShapeSize;
  // Only the first level of detail's mesh range is read, at fields 4 and 10.
  return {file.u32(at + kShapeNameAt), file.u16(at + kShapeFirstMeshAt), file.u16(at + kShapeRecordMeshCountAt)};
}

Layout::ShapeMesh Layout::shapeMesh(uint32_t index) const {
  const size_t at = shapeMeshesAt + size_t(index) * kShapeMeshSize;
  return {file.u32(at + kShapeMeshIndexOffsetAt), file.u32(at + kShapeMeshValueCountAt),
          file.u32(at + kShapeMeshFirstValueAt)};
}

Layout::ShapeValue Layout::shapeValue(uint32_t index) const {
  const size_t at = shapeValuesAt + size_t(index) * kShapeValueSize;
  return {file.u16(at + kShapeValueIndexAt), file.u16(at + kShapeValueVertexAt)};
}

}  // namespace qorin::mdl
