#pragma once
// The ".shpk" shader package: a 72-byte header, the vertex and pixel shader
// entries with their constant and sampler records, the material parameters,
// the package's own resources, four key tables, eight spare bytes and the
// nodes; then, at offsets the header gives, the string area and the shader
// blob area. The reader and the writer under tools/ share these numbers.
#include <cstdint>
#include <vector>

#include "platform/core/ByteView.h"

namespace qorin::shpk {

constexpr uint32_t kHeaderSize = 72;
constexpr uint32_t kBlobAreaAt = 0x10;
constexpr uint32_t kStringAreaAt = 0x14;
constexpr uint32_t kVertexCountAt = 0x18;
constexpr uint32_t kPixelCountAt = 0x1C;
constexpr uint32_t kMaterialBlockSizeAt = 0x20;
constexpr uint32_t kMaterialParamCountAt = 0x24;
constexpr uint32_t kConstantCountAt = 0x28;
constexpr uint32_t kSamplerCountAt = 0x2C;
constexpr uint32_t kKeyCountAt = 0x30;  // four u32 counts
constexpr uint32_t kNodeCountAt = 0x40;

constexpr uint32_t kEntryHeadSize = 16;
constexpr uint32_t kResourceSize = 16;
constexpr uint32_t kMaterialParamSize = 8;
// Material parameter: id (u32), offset and size in bytes into the material
// block (u16 each).
constexpr uint32_t kMaterialParamIdAt = 0, kMaterialParamOffsetAt = 4, kMaterialParamSizeAt = 6;
constexpr uint32_t kKeySize = 8;
constexpr uint32_t kGapAfterKeys = 8;
constexpr uint32_t kNodeHeadSize = 8;  // u32 not read, u32 pass count
constexpr uint32_t kPhaseCount = 16;   // signed pass index per phase
constexpr uint32_t kPassSize = 12;
// A node: its head, the pass index of each phase (i8), the value of each key
// word (u32), then its passes (u32 not read, u32 vertex shader, u32 pixel
// shader).
constexpr uint32_t kNodeIdAt = 0, kNodePassCountAt = 4, kNodePassByPhaseAt = kNodeHeadSize,
                   kNodeKeysAt = kNodeHeadSize + kPhaseCount;
constexpr uint32_t kPassIdAt = 0, kPassVertexShaderAt = 4, kPassPixelShaderAt = 8;
constexpr uint32_t kExtraKeyWords = 2;
// Vertex shader bytecode sits this far into its blob.
constexpr uint32_t kVertexBlobPrefix = 4;
// The two extra key words' values in a fresh key state.
constexpr uint32_t kExtraKeyDefaults[2] = {0xB18FE63D, 0xF43B2F35};

// One node read in place; every field past the bytes reads as zero.
struct Node {
  ByteView file;
  size_t at = 0;
  uint32_t keyWords = 0;

  uint32_t passCount() const { return file.u32(at + kNodePassCountAt); }
  // The pass the phase (below kPhaseCount) asks for; negative for none.
  int8_t passForPhase(uint32_t phase) const { return static_cast<int8_t>(file.u8(at + kNodePassByPhaseAt + phase)); }
  uint32_t keyValue(uint32_t word) const { return file.u32(at + kNodeKeysAt + size_t(word) * 4); }
  struct Pass {
    uint32_t vertexShader = 0, pixelShader = 0;
  };
  Pass pass(uint32_t index) const {
    const size_t passAt = at + kNodeKeysAt + size_t(keyWords) * 4 + size_t(index) * kPassSize;
    return {file.u32(passAt + kPassVertexShaderAt), file.u32(passAt + kPassPixelShaderAt)};
  }
};

struct Resource {
  uint32_t id = 0;
  uint32_t nameOffset = 0;
  uint16_t reg = 0;
  uint16_t count = 0;
};

// One shader entry as found in the file: offsets are from the file start.
struct Entry {
  uint32_t blobOffset = 0;
  uint32_t blobSize = 0;
  uint16_t constantCount = 0;
  uint16_t samplerCount = 0;
  size_t recordsAt = 0;  // the constants, then the samplers
};

// Where every table of a package lies. Built once from the bytes; every
// count is cut to the records that lie wholly inside them, and a table that
// can't be found because an earlier one runs past the end is empty.
struct Layout {
  uint32_t blobArea = 0, stringArea = 0;
  uint32_t vertexCount = 0, pixelCount = 0;  // entries present
  uint32_t materialBlockSize = 0;
  uint32_t materialParamCount = 0;
  size_t materialParamsAt = 0;
  uint32_t keyCounts[4] = {0, 0, 0, 0};
  size_t keyTablesAt[4] = {0, 0, 0, 0};
  std::vector<Entry> entries;     // vertex entries, then pixel entries
  std::vector<size_t> nodesAt;    // file offset of every node present
  bool damaged = false;           // something was cut

  uint32_t keyTotal() const { return keyCounts[0] + keyCounts[1] + keyCounts[2] + keyCounts[3]; }
  uint32_t keyWords() const { return keyTotal() + kExtraKeyWords; }
  // Material parameter i (below materialParamCount).
  struct MaterialParam {
    uint32_t id = 0;
    uint16_t offset = 0, size = 0;
  };
  MaterialParam materialParam(ByteView bytes, uint32_t i) const {
    const size_t at = materialParamsAt + size_t(i) * kMaterialParamSize;
    return {bytes.u32(at + kMaterialParamIdAt), bytes.u16(at + kMaterialParamOffsetAt),
            bytes.u16(at + kMaterialParamSizeAt)};
  }
  // Node index (below nodesAt.size()) of the package's bytes.
  Node node(ByteView bytes, size_t index) const { return Node{bytes, nodesAt[index], keyWords()}; }
  // Key record k of key table t: the key's id and its default value.
  uint32_t keyId(ByteView bytes, int table, uint32_t k) const { return bytes.u32(keyTablesAt[table] + size_t(k) * kKeySize); }
  uint32_t keyDefault(ByteView bytes, int table, uint32_t k) const {
    return bytes.u32(keyTablesAt[table] + size_t(k) * kKeySize + 4);
  }
  static Resource resource(ByteView bytes, size_t at) {
    return Resource{bytes.u32(at), bytes.u32(at + 4), bytes.u16(at + 12), bytes.u16(at + 14)};
  }
};

Layout parseLayout(ByteView bytes);

}  // namespace qorin::shpk
