/*
 * Serialises an MdlDef into the archive's model chunks: a vertex declaration block, the model-data
 * block, and per-LOD vertex and index buffers. Most records are written by zero-filling a
 * fixed-size slot and then patching fields at offsets taken from the format header, so any field
 * left unset stays zero. The model-data tables go out in one fixed order.
 */
#include "tools/resource/MdlWriter.h"

#include <stdexcept>

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

namespace {

// Writes one declaration record per mesh, each with kDeclEntries slots; a mesh with too many
// elements throws before its record is written. A full record gets no end marker, while a shorter
// one marks the slot after its last element.
std::vector<uint8_t> declarations(const MdlDef& def) {
  ByteWriter w;
  for (const auto& mesh : def.meshes) {
    if (mesh.elements.size() > mdl::kDeclEntries) throw std::invalid_argument("too many vertex elements");
    const size_t start = w.size();
    w.zeros(mdl::kDeclRecordSize);
    size_t at = start;
    for (const auto& e : mesh.elements) {
      w.patch<uint8_t>(at + mdl::kDeclStreamAt, e.stream);
      w.patch<uint8_t>(at + mdl::kDeclOffsetInStreamAt, e.offset);
      w.patch<uint8_t>(at + mdl::kDeclTypeAt, e.type);
      w.patch<uint8_t>(at + mdl::kDeclUsageAt, e.usage);
      w.patch<uint8_t>(at + mdl::kDeclUsageIndexAt, e.usageIndex);
      at += mdl::kDeclEntrySize;
    }
    // The end marker: a stream byte of 0xFF.
    if (mesh.elements.size() < mdl::kDeclEntries) w.patch<uint8_t>(at + mdl::kDeclStreamAt, 0xFF);
  }
  return w.bytes;
}

// Names go into one string area in the order attributes, bones, materials, shapes; a repeated name
// reuses its first offset, but the count written first still counts every name. The area is padded
// to a multiple of four.
std::vector<uint8_t> modelData(const MdlDef& def) {
  StringArea strings;
  std::vector<uint32_t> attributeNames, materialNames, boneNames, shapeNames;
  for (const auto& a : def.attributes) attributeNames.push_back(strings.add(a));
  for (const auto& b : def.bones) boneNames.push_back(strings.add(b));
  for (const auto& m : def.materials) materialNames.push_back(strings.add(m));
  for (const auto& s : def.shapes) shapeNames.push_back(strings.add(s.name));
  while (strings.bytes.size() % 4) strings.bytes.push_back(0);

  ByteWriter w;
  w.u32(static_cast<uint32_t>(def.attributes.size() + def.bones.size() + def.materials.size() + def.shapes.size()));
  w.u32(static_cast<uint32_t>(strings.bytes.size()));
  w.raw(strings.bytes);

  const size_t header = w.size();
  w.zeros(mdl::kModelHeaderSize);
  // Header counts are written as 16-bit values at their offsets in the zeroed header, so a count
  // above 65535 would wrap.
  auto field = [&](uint32_t at, size_t value) { w.patch<uint16_t>(header + at, static_cast<uint16_t>(value)); };
  field(mdl::kMeshCountAt, def.meshes.size());
  field(mdl::kAttributeCountAt, def.attributes.size());
  field(mdl::kSubmeshCountAt, def.submeshes.size());
  field(mdl::kMaterialCountAt, def.materials.size());
  field(mdl::kBoneCountAt, def.bones.size());
  field(mdl::kBoneTableCountAt, def.boneTables.size());
  field(mdl::kShapeCountAt, def.shapes.size());
  field(mdl::kShapeMeshCountAt, def.shapeMeshes.size());
  field(mdl::kShapeValueCountAt, def.shapeValues.size());
  field(mdl::kSkipped3CountAt, def.skipped3Count);
  field(mdl::kSkipped6CountAt, def.skipped6Count);
  field(mdl::kSkipped9CountAt, def.skipped9Count);
  // The skipped tables are written only as zeroed records, count times record size, each at its
  // place in the order.
  w.zeros(size_t(def.skipped3Count) * mdl::kSkipped3Size);

  for (const auto& lod : def.lods) {
    const size_t at = w.size();
    w.zeros(mdl::kLodSize);
    w.patch<uint16_t>(at + mdl::kLodMainIndexAt, lod.mainIndex);
    w.patch<uint16_t>(at + mdl::kLodMainCountAt, lod.mainCount);
    w.patch<uint16_t>(at + mdl::kLodSecondIndexAt, lod.secondIndex);
    w.patch<uint16_t>(at + mdl::kLodSecondCountAt, lod.secondCount);
    w.patch<uint16_t>(at + mdl::kLodThirdIndexAt, lod.thirdIndex);
    w.patch<uint16_t>(at + mdl::kLodThirdCountAt, lod.thirdCount);
    w.patch<uint32_t>(at + mdl::kLodVertexBufferSizeAt, static_cast<uint32_t>(lod.vertexData.size()));
    // The index buffer size is in bytes, two per 16-bit index, so 300 indices give 600.
    w.patch<uint32_t>(at + mdl::kLodIndexBufferSizeAt, static_cast<uint32_t>(lod.indices.size() * 2));
  }
  for (const auto& m : def.meshes) {
    const size_t at = w.size();
    w.zeros(mdl::kMeshSize);
    w.patch<uint32_t>(at + mdl::kMeshVertexCountAt, m.vertexCount);
    w.patch<uint16_t>(at + mdl::kMeshMaterialAt, m.materialIndex);
    w.patch<uint16_t>(at + mdl::kMeshFirstSubmeshAt, m.firstSubmesh);
    w.patch<uint16_t>(at + mdl::kMeshSubmeshCountAt, m.submeshCount);
    w.patch<uint16_t>(at + mdl::kMeshBoneTableAt, m.boneTableIndex);
    // Each mesh has three streams, with a 32-bit offset and a one-byte stride for each.
    for (int s = 0; s < 3; ++s) {
      w.patch<uint32_t>(at + mdl::kMeshStreamOffsetAt + 4 * s, m.streamOffsets[s]);
      w.patch<uint8_t>(at + mdl::kMeshStrideAt + s, m.strides[s]);
    }
  }
  w.zeros(size_t(def.skipped6Count) * mdl::kSkipped6Size);
  for (uint32_t o : attributeNames) w.u32(o);
  for (const auto& s : def.submeshes) {
    const size_t at = w.size();
    w.zeros(mdl::kSubmeshSize);
    w.patch<uint32_t>(at + mdl::kSubmeshFirstIndexAt, s.firstIndex);
    w.patch<uint32_t>(at + mdl::kSubmeshIndexCountAt, s.indexCount);
    w.patch<uint32_t>(at + mdl::kSubmeshAttributeMaskAt, s.attributeMask);
  }
  w.zeros(size_t(def.skipped9Count) * mdl::kSkipped9Size);
  for (uint32_t o : materialNames) w.u32(o);
  for (uint32_t o : boneNames) w.u32(o);
  // Each bone table is written as its 64 entries followed by a 32-bit zero.
  for (const auto& table : def.boneTables) {
    for (int16_t b : table) w.i16(b);
    w.u32(0);
  }
  for (size_t i = 0; i < def.shapes.size(); ++i) {
    const size_t at = w.size();
    w.zeros(mdl::kShapeSize);
    w.patch<uint32_t>(at + mdl::kShapeNameAt, shapeNames[i]);
    for (int lod = 0; lod < 3; ++lod) {
      w.patch<uint16_t>(at + mdl::kShapeFirstMeshAt + 2 * lod, def.shapes[i].firstMesh[lod]);
      w.patch<uint16_t>(at + mdl::kShapeRecordMeshCountAt + 2 * lod, def.shapes[i].meshCount[lod]);
    }
  }
  for (const auto& sm : def.shapeMeshes) {
    const size_t at = w.size();
    w.zeros(mdl::kShapeMeshSize);
    w.patch<uint32_t>(at + mdl::kShapeMeshIndexOffsetAt, sm.indexOffset);
    w.patch<uint32_t>(at + mdl::kShapeMeshValueCountAt, sm.valueCount);
    w.patch<uint32_t>(at + mdl::kShapeMeshFirstValueAt, sm.firstValue);
  }
  for (const auto& v : def.shapeValues) {
    const size_t at = w.size();
    w.zeros(mdl::kShapeValueSize);
    w.patch<uint16_t>(at + mdl::kShapeValueIndexAt, v.position);
    w.patch<uint16_t>(at + mdl::kShapeValueVertexAt, v.vertex);
  }
  // The spare and padding areas are each a length (32-bit and 8-bit) followed by that many zero
  // bytes.
  w.u32(def.spareBytes);
  w.zeros(def.spareBytes);
  w.u8(def.paddingBytes);
  w.zeros(def.paddingBytes);
  for (const auto& box : def.boundingBoxes)
    for (float f : box) w.f32(f);
  return w.bytes;
}

}  // namespace

// Chunk 0 holds the declarations, chunk 1 the model data, chunks 2 to 4 each LOD's vertex data,
// and chunks 8 to 10 its indices as little-endian 16-bit values; chunks 5 to 7 are not set here.
ModelChunks buildModelChunks(const MdlDef& def) {
  ModelChunks chunks;
  chunks[0] = declarations(def);
  chunks[1] = modelData(def);
  for (int i = 0; i < 3; ++i) {
    chunks[2 + i] = def.lods[i].vertexData;
    ByteWriter idx;
    for (uint16_t v : def.lods[i].indices) idx.u16(v);
    chunks[8 + i] = idx.bytes;
  }
  return chunks;
}

// This function and addModel build the same chunks: this one has ArchiveWriter assemble the file,
// while addModel hands the chunks to the writer under path.
std::vector<uint8_t> buildModelFile(const MdlDef& def) { return ArchiveWriter::rebuiltModel(buildModelChunks(def)); }

void addModel(ArchiveWriter& writer, const std::string& path, const MdlDef& def) {
  writer.addModel(path, buildModelChunks(def));
}

}  // namespace qorin::tools
