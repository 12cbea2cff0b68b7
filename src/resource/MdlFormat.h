#pragma once
// The ".mdl" model as the archive rebuilds it: a 68-byte file header, the
// vertex-declaration block (136 bytes per mesh), the model-data block and the
// vertex and index data of three levels of detail. The reader and the writer
// under tools/ share these numbers.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin::mdl {

constexpr uint32_t kFileHeaderSize = 68;
constexpr uint32_t kDeclSizeAt = 0x04;
constexpr uint32_t kModelDataSizeAt = 0x08;
constexpr uint32_t kVertexSizeAt = 0x0C;  // three
constexpr uint32_t kIndexSizeAt = 0x18;   // three
constexpr uint32_t kDeclOffsetAt = 0x24;
constexpr uint32_t kModelDataOffsetAt = 0x28;
constexpr uint32_t kVertexOffsetAt = 0x2C;  // three
constexpr uint32_t kIndexOffsetAt = 0x38;   // three

constexpr uint32_t kDeclRecordSize = 136;
constexpr uint32_t kDeclEntrySize = 8;
constexpr uint32_t kDeclEntries = 17;

constexpr uint32_t kModelHeaderSize = 56;
constexpr uint32_t kSkipped3Size = 32;
constexpr uint32_t kLodSize = 60;
constexpr uint32_t kLodCount = 3;
constexpr uint32_t kMeshSize = 36;
constexpr uint32_t kSkipped6Size = 20;
constexpr uint32_t kSubmeshSize = 16;
constexpr uint32_t kSkipped9Size = 12;
constexpr uint32_t kBoneTableSize = 132;
constexpr uint32_t kBoneTableEntries = 64;
constexpr uint32_t kShapeSize = 16;
constexpr uint32_t kShapeMeshSize = 12;
constexpr uint32_t kShapeValueSize = 4;
constexpr uint32_t kBoundingBoxSize = 32;
constexpr uint32_t kMaterialSlots = 16;

// Model header fields (u16).
constexpr uint32_t kMeshCountAt = 4, kAttributeCountAt = 6, kSubmeshCountAt = 8, kMaterialCountAt = 10,
                   kBoneCountAt = 12, kBoneTableCountAt = 14, kShapeCountAt = 16, kShapeMeshCountAt = 18,
                   kShapeValueCountAt = 20, kSkipped3CountAt = 24, kSkipped6CountAt = 26, kSkipped9CountAt = 38;

// LOD record fields.
constexpr uint32_t kLodMainIndexAt = 0, kLodMainCountAt = 2, kLodSecondIndexAt = 12, kLodSecondCountAt = 14,
                   kLodThirdIndexAt = 16, kLodThirdCountAt = 18, kLodVertexBufferSizeAt = 44,
                   kLodIndexBufferSizeAt = 48;

// Mesh record fields.
constexpr uint32_t kMeshVertexCountAt = 0, kMeshMaterialAt = 8, kMeshFirstSubmeshAt = 10, kMeshSubmeshCountAt = 12,
                   kMeshBoneTableAt = 14, kMeshStreamOffsetAt = 20, kMeshStrideAt = 32;

// Submesh record fields (u32).
constexpr uint32_t kSubmeshFirstIndexAt = 0, kSubmeshIndexCountAt = 4, kSubmeshAttributeMaskAt = 8;

// Shape record fields: the name offset (u32), then per level of detail the
// first shape mesh and the shape mesh count (u16 each).
constexpr uint32_t kShapeNameAt = 0, kShapeFirstMeshAt = 4, kShapeRecordMeshCountAt = 10;
// Shape mesh record fields (u32) and shape value fields (u16).
constexpr uint32_t kShapeMeshIndexOffsetAt = 0, kShapeMeshValueCountAt = 4, kShapeMeshFirstValueAt = 8;
constexpr uint32_t kShapeValueIndexAt = 0, kShapeValueVertexAt = 2;

// Vertex-declaration entry fields (u8).
constexpr uint32_t kDeclStreamAt = 0, kDeclOffsetInStreamAt = 1, kDeclTypeAt = 2, kDeclUsageAt = 3,
                   kDeclUsageIndexAt = 4;
// A stream byte with this bit set ends the element list.
constexpr uint8_t kDeclEndStreamBit = 0x80;

// Element type codes to Direct3D declaration types, and usage codes to usages.
constexpr uint8_t kDeclTypeUnused = 17;
constexpr uint8_t kUsageSample = 13;
inline uint8_t declType(uint8_t code) {
  switch (code) {
    case 0: return 0;    // FLOAT1
    case 1: return 1;    // FLOAT2
    case 2: return 2;    // FLOAT3
    case 3: return 3;    // FLOAT4
    case 5: return 5;    // UBYTE4
    case 6: return 6;    // SHORT2
    case 7: return 7;    // SHORT4
    case 8: return 8;    // UBYTE4N
    case 9: return 9;    // SHORT2N
    case 10: return 10;  // SHORT4N
    case 13: return 15;  // FLOAT16_2
    case 14: return 16;  // FLOAT16_4
    default: return kDeclTypeUnused;
  }
}
inline uint8_t declUsage(uint8_t code) {
  static constexpr uint8_t kMap[8] = {0, 1, 2, 3, 5, 6, 7, 10};
  return code < 8 ? kMap[code] : kUsageSample;
}

// Where the tables of the model-data block lie (offsets from the file start)
// and how many records of each lie wholly inside the block. A table cut by the
// block's end keeps the records that fit; the tables after it are empty.
struct Layout {
  ByteView file;
  ByteView decls;        // the vertex-declaration block, cut to the file
  ByteView modelData;    // the model-data block, cut to the file
  ByteView vertexData[3];
  ByteView indexData[3];
  ByteView strings;
  size_t headerAt = 0, lodsAt = 0, meshesAt = 0, attributesAt = 0, submeshesAt = 0, materialsAt = 0, bonesAt = 0,
         boneTablesAt = 0, shapesAt = 0, shapeMeshesAt = 0, shapeValuesAt = 0, boxesAt = 0;
  uint32_t lodCount = 0, meshCount = 0, attributeCount = 0, submeshCount = 0, materialCount = 0, boneCount = 0,
           boneTableCount = 0, shapeCount = 0, shapeMeshCount = 0, shapeValueCount = 0, boxCount = 0;
  bool damaged = false;

  // A name from the string area; empty when the offset is outside it.
  std::string_view string(uint32_t offset) const { return strings.cstring(offset); }

  // The records by index. Callers keep the index below the table's count;
  // a field past the file reads as zero.
  struct Mesh {
    uint32_t vertexCount = 0;
    uint16_t material = 0, firstSubmesh = 0, submeshCount = 0, boneTable = 0;
    uint32_t streamOffset[3] = {};
    uint8_t stride[3] = {};
  };
  Mesh mesh(uint32_t index) const;
  struct Submesh {
    uint32_t firstIndex = 0, indexCount = 0, attributeMask = 0;
  };
  Submesh submesh(uint32_t index) const;
  struct Lod {
    uint16_t mainIndex = 0, mainCount = 0, secondIndex = 0, secondCount = 0, thirdIndex = 0, thirdCount = 0;
    uint32_t vertexBufferSize = 0, indexBufferSize = 0;
  };
  Lod lod(uint32_t index) const;
  // A shape's name and the first level of detail's shape meshes.
  struct Shape {
    uint32_t name = 0;
    uint16_t firstMesh = 0, meshCount = 0;
  };
  Shape shape(uint32_t index) const;
  struct ShapeMesh {
    uint32_t indexOffset = 0, valueCount = 0, firstValue = 0;
  };
  ShapeMesh shapeMesh(uint32_t index) const;
  struct ShapeValue {
    uint16_t index = 0, vertex = 0;  // index: added to the shape mesh's offset
  };
  ShapeValue shapeValue(uint32_t index) const;
  // String offsets of the name tables.
  uint32_t materialName(uint32_t index) const { return file.u32(materialsAt + size_t(index) * 4); }
  uint32_t attributeName(uint32_t index) const { return file.u32(attributesAt + size_t(index) * 4); }
  uint32_t boneName(uint32_t index) const { return file.u32(bonesAt + size_t(index) * 4); }
  // Entry k of a bone table: a bone index, negative for none.
  int16_t boneTableEntry(uint32_t table, uint32_t k) const {
    return file.i16(boneTablesAt + size_t(table) * kBoneTableSize + size_t(k) * 2);
  }
  // A bounding box's eight floats (minimum, maximum).
  ByteView boundingBox(uint32_t index) const { return file.sub(boxesAt + size_t(index) * kBoundingBoxSize, kBoundingBoxSize); }
  // A mesh's vertex-declaration record.
  ByteView declRecord(uint32_t mesh) const { return decls.sub(size_t(mesh) * kDeclRecordSize, kDeclRecordSize); }
};

// Lays the tables out; false when there is not even a file header.
bool parseLayout(ByteView file, Layout& out);

}  // namespace qorin::mdl
