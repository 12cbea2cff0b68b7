#pragma once
// Writes ".mdl" models: vertex declarations, the model-data block (strings,
// header, LODs, meshes, attributes, submeshes, materials, bones, bone tables,
// shapes, bounding boxes) and the vertex and index data of three levels of
// detail, as the archive's model entry chunks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/MdlFormat.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::tools {

struct MdlElement {
  uint8_t stream = 0;
  uint8_t offset = 0;
  uint8_t type = 0;   // file type code (2 = float3, 8 = ubyte4n...)
  uint8_t usage = 0;  // file usage code (0 position, 4 texcoord, 7 colour...)
  uint8_t usageIndex = 0;
};

struct MdlMesh {
  uint32_t vertexCount = 0;
  uint16_t materialIndex = 0;
  uint16_t firstSubmesh = 0;
  uint16_t submeshCount = 0;
  uint16_t boneTableIndex = 0;
  std::array<uint32_t, 3> streamOffsets{};  // byte offsets in the LOD's vertex data
  std::array<uint8_t, 3> strides{};
  std::vector<MdlElement> elements;  // at most 17; the list is closed with 0xFF
};

struct MdlSubmesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t attributeMask = 0;
};

struct MdlShape {
  std::string name;
  std::array<uint16_t, 3> firstMesh{};
  std::array<uint16_t, 3> meshCount{};
};

struct MdlShapeMesh {
  uint32_t indexOffset = 0;
  uint32_t valueCount = 0;
  uint32_t firstValue = 0;
};

struct MdlShapeValue {
  uint16_t position = 0;  // relative to the shape mesh's index offset
  uint16_t vertex = 0;
};

struct MdlLod {
  uint16_t mainIndex = 0, mainCount = 0;
  uint16_t secondIndex = 0, secondCount = 0;
  uint16_t thirdIndex = 0, thirdCount = 0;
  std::vector<uint8_t> vertexData;
  std::vector<uint16_t> indices;
};

struct MdlDef {
  std::vector<MdlMesh> meshes;
  std::array<MdlLod, 3> lods;
  std::vector<std::string> attributes;
  std::vector<MdlSubmesh> submeshes;
  std::vector<std::string> materials;
  std::vector<std::string> bones;
  std::vector<std::array<int16_t, 64>> boneTables;
  std::vector<MdlShape> shapes;
  std::vector<MdlShapeMesh> shapeMeshes;
  std::vector<MdlShapeValue> shapeValues;
  std::vector<std::array<float, 8>> boundingBoxes;  // min xyzw, max xyzw
  // The tables the reader skips, written with these many records.
  uint16_t skipped3Count = 1, skipped6Count = 1, skipped9Count = 1;
  uint32_t spareBytes = 8;
  uint8_t paddingBytes = 3;
};

ModelChunks buildModelChunks(const MdlDef& def);
// The model file as the archive hands it to the viewer.
std::vector<uint8_t> buildModelFile(const MdlDef& def);
void addModel(ArchiveWriter& writer, const std::string& path, const MdlDef& def);

}  // namespace qorin::tools
