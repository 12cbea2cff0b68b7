#pragma once
// The ".mtrl" material: a 16-byte header, texture path offsets, two skipped
// tables, the string area, a skipped block, the optional row table with its
// stain words, the 12-byte material header, then keys, constants, samplers and
// the shader values. The reader and the writer under tools/ share these.
#include <cstdint>
#include <string_view>

#include "platform/core/ByteView.h"

namespace qorin::mtrl {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kRowTableSizeAt = 0x06;
constexpr uint32_t kStringSizeAt = 0x08;
constexpr uint32_t kShaderPackNameAt = 0x0A;
constexpr uint32_t kTextureCountAt = 0x0C;
constexpr uint32_t kSkipped1CountAt = 0x0D;
constexpr uint32_t kSkipped2CountAt = 0x0E;
constexpr uint32_t kSkippedBlockSizeAt = 0x0F;
constexpr uint32_t kTexturePathFlag = 0x80000000;

constexpr uint32_t kRows = 16;
constexpr uint32_t kHalvesPerRow = 16;
constexpr uint32_t kRowTableBytes = kRows * kHalvesPerRow * 2;  // 512
constexpr uint32_t kStainWordsBytes = kRows * 2;                // 32 after the table
constexpr uint32_t kMaterialHeaderSize = 12;
constexpr uint32_t kKeySize = 8;
constexpr uint32_t kConstantSize = 8;
constexpr uint32_t kSamplerSize = 12;
constexpr uint32_t kTextureSlots = 16;
// Key record: key id, value (u32 each). Constant record: id (u32), offset and
// size in bytes into the shader values (u16 each). Sampler record: id, flags,
// texture index (u32 each).
constexpr uint32_t kKeyIdAt = 0, kKeyValueAt = 4;
constexpr uint32_t kConstantIdAt = 0, kConstantOffsetAt = 4, kConstantSizeAt = 6;
constexpr uint32_t kSamplerIdAt = 0, kSamplerFlagsAt = 4, kSamplerTextureAt = 8;

// Where everything lies, from the file start. Counts are cut to the records
// that fit in the bytes (and samplers to the 16 texture slots).
struct Layout {
  uint32_t textureCount = 0;      // as the header says (sampler indices are checked against it)
  size_t textureOffsetsAt = 0;
  uint32_t textureOffsetsPresent = 0;
  size_t stringsAt = 0;
  uint32_t stringSize = 0;        // cut to the bytes
  uint32_t shaderPackNameOffset = 0;
  uint32_t rowTableSize = 0;      // as stored; 0: no row table
  size_t rowTableAt = 0;
  bool hasRowTable = false;       // the 512 bytes of the table are there
  bool hasStainWords = false;     // and the 16 stain words after it
  uint32_t shaderValueSize = 0;
  size_t keysAt = 0, constantsAt = 0, samplersAt = 0, shaderValuesAt = 0;
  uint32_t keyCount = 0, constantCount = 0, samplerCount = 0;
  uint32_t declaredSamplerCount = 0;
  bool damaged = false;

  // Record i of a table (below its count) of the material's bytes.
  struct Key {
    uint32_t id = 0, value = 0;
  };
  Key key(ByteView bytes, uint32_t i) const {
    const size_t at = keysAt + size_t(i) * kKeySize;
    return {bytes.u32(at + kKeyIdAt), bytes.u32(at + kKeyValueAt)};
  }
  struct Constant {
    uint32_t id = 0;
    uint16_t offset = 0, size = 0;
  };
  Constant constant(ByteView bytes, uint32_t i) const {
    const size_t at = constantsAt + size_t(i) * kConstantSize;
    return {bytes.u32(at + kConstantIdAt), bytes.u16(at + kConstantOffsetAt), bytes.u16(at + kConstantSizeAt)};
  }
  struct Sampler {
    uint32_t id = 0, flags = 0, textureIndex = 0;
  };
  Sampler sampler(ByteView bytes, uint32_t i) const {
    const size_t at = samplersAt + size_t(i) * kSamplerSize;
    return {bytes.u32(at + kSamplerIdAt), bytes.u32(at + kSamplerFlagsAt), bytes.u32(at + kSamplerTextureAt)};
  }

  std::string_view string(ByteView bytes, uint32_t offset) const {
    if (offset >= stringSize) return {};
    return bytes.sub(stringsAt, stringSize).cstring(offset);
  }
};

Layout parseLayout(ByteView bytes);

}  // namespace qorin::mtrl
