#include "tools/resource/MdlWriter.h"

#include <stdexcept>

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

namespace {

std::vector<uint8_t> declarations(const MdlDef& def) {
  ByteWriter w;
  for (const auto& mesh : def.meshes) {
    if (mesh.elements.size() > mdl::kDeclEntries) throw std::invalid_argument("too many vertex elements");
    size_t start = w.size();
    for (const auto& e : mesh.elements) {
      w.u8(e.stream);
      w.u8(e.offset);
      w.u8(e.type);
      w.u8(e.usage);
      w.u8(e.usageIndex);
      w.zeros(3);
    }
    if (mesh.elements.size() < mdl::kDeclEntries) {
      w.u8(0xFF);
      w.zeros(7);
    }
    w.zeros(start + mdl::kDeclRecordSize - w.size());
  }
  return w.bytes;
}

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
    w.patch<uint32_t>(at + mdl::kLodIndexBufferSizeAt, static_cast<uint32_t>(lod.indices.size() * 2));
  }
  for (const auto& m : def.meshes) {
    w.u32(m.vertexCount);
    w.u32(0);
    w.u16(m.materialIndex);
    w.u16(m.firstSubmesh);
    w.u16(m.submeshCount);
    w.u16(m.boneTableIndex);
    w.u32(0);
    for (uint32_t o : m.streamOffsets) w.u32(o);
    for (uint8_t s : m.strides) w.u8(s);
    w.u8(0);
  }
  w.zeros(size_t(def.skipped6Count) * mdl::kSkipped6Size);
  for (uint32_t o : attributeNames) w.u32(o);
  for (const auto& s : def.submeshes) {
    w.u32(s.firstIndex);
    w.u32(s.indexCount);
    w.u32(s.attributeMask);
    w.u32(0);
  }
  w.zeros(size_t(def.skipped9Count) * mdl::kSkipped9Size);
  for (uint32_t o : materialNames) w.u32(o);
  for (uint32_t o : boneNames) w.u32(o);
  for (const auto& table : def.boneTables) {
    for (int16_t b : table) w.i16(b);
    w.u32(0);
  }
  for (size_t i = 0; i < def.shapes.size(); ++i) {
    w.u32(shapeNames[i]);
    for (uint16_t v : def.shapes[i].firstMesh) w.u16(v);
    for (uint16_t v : def.shapes[i].meshCount) w.u16(v);
  }
  for (const auto& sm : def.shapeMeshes) {
    w.u32(sm.indexOffset);
    w.u32(sm.valueCount);
    w.u32(sm.firstValue);
  }
  for (const auto& v : def.shapeValues) {
    w.u16(v.position);
    w.u16(v.vertex);
  }
  w.u32(def.spareBytes);
  w.zeros(def.spareBytes);
  w.u8(def.paddingBytes);
  w.zeros(def.paddingBytes);
  for (const auto& box : def.boundingBoxes)
    for (float f : box) w.f32(f);
  return w.bytes;
}

}  // namespace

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

std::vector<uint8_t> buildModelFile(const MdlDef& def) { return ArchiveWriter::rebuiltModel(buildModelChunks(def)); }

void addModel(ArchiveWriter& writer, const std::string& path, const MdlDef& def) {
  writer.addModel(path, buildModelChunks(def));
}

}  // namespace qorin::tools
