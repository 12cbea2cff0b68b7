/*
 * Serialises materials and stm tables. writeMtrl lays out a header, the texture path offsets, the
 * string area and an optional row table, then the key, constant and sampler records, with all
 * constant values pooled at the end. writeStm writes a key count, the key records and then the
 * flattened templates.
 */
#include "tools/resource/MtrlWriter.h"

#include <stdexcept>

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> writeMtrl(const MtrlDef& def) {
  StringArea strings;
  std::vector<uint32_t> textureOffsets;
  // Texture paths enter the string area first and the shader pack name after them; any duplicate
  // shares one offset.
  for (const auto& path : def.texturePaths) textureOffsets.push_back(strings.add(path));
  const uint32_t packName = strings.add(def.shaderPack);
  while (strings.bytes.size() % 4) strings.bytes.push_back(0);

  ByteWriter w;
  w.u32(0x01030000);
  w.u16(0);
  // The row table's size field covers both the rows and the stain words, and is zero when there is
  // no row table.
  const uint32_t rowSize = def.rowTable ? mtrl::kRowTableBytes + mtrl::kStainWordsBytes : 0;
  w.u16(static_cast<uint16_t>(rowSize));
  w.u16(static_cast<uint16_t>(strings.bytes.size()));
  w.u16(static_cast<uint16_t>(packName));
  w.u8(static_cast<uint8_t>(def.texturePaths.size()));
  w.u8(def.skipped1Count);
  w.u8(def.skipped2Count);
  w.u8(def.skippedBlockSize);
  // Game files set the top bit on some path offsets; the reader clears it.
  for (size_t i = 0; i < textureOffsets.size(); ++i) w.u32(textureOffsets[i] | (i % 2 ? mtrl::kTexturePathFlag : 0));
  w.zeros((size_t(def.skipped1Count) + def.skipped2Count) * 4);
  w.raw(strings.bytes);
  w.zeros(def.skippedBlockSize);
  if (def.rowTable) {
    for (const auto& row : def.rowTable->rows)
      for (uint16_t h : row) w.u16(h);
    for (uint16_t s : def.rowTable->stainWords) w.u16(s);
  }
  std::vector<float> values;
  std::vector<std::pair<uint16_t, uint16_t>> placed;
  // Constant values are packed back to back, and each constant records its byte offset and byte
  // size in the pool: constants of 3 and 1 floats get (0, 12) and (12, 4), and the pool size
  // written next is 16.
  for (const auto& c : def.constants) {
    placed.emplace_back(static_cast<uint16_t>(values.size() * 4), static_cast<uint16_t>(c.values.size() * 4));
    values.insert(values.end(), c.values.begin(), c.values.end());
  }
  w.u16(static_cast<uint16_t>(values.size() * 4));
  w.u16(static_cast<uint16_t>(def.keys.size()));
  w.u16(static_cast<uint16_t>(def.constants.size()));
  // A nonzero samplerCountOverride replaces the real sampler count in the header, while the
  // sampler records written below still follow def.samplers.
  w.u16(def.samplerCountOverride ? def.samplerCountOverride : static_cast<uint16_t>(def.samplers.size()));
  w.u16(0);
  w.u16(0);
  for (const auto& k : def.keys) {
    const size_t at = w.size();
    w.zeros(mtrl::kKeySize);
    w.patch<uint32_t>(at + mtrl::kKeyIdAt, k.id);
    w.patch<uint32_t>(at + mtrl::kKeyValueAt, k.value);
  }
  for (size_t i = 0; i < def.constants.size(); ++i) {
    const size_t at = w.size();
    w.zeros(mtrl::kConstantSize);
    w.patch<uint32_t>(at + mtrl::kConstantIdAt, def.constants[i].id);
    w.patch<uint16_t>(at + mtrl::kConstantOffsetAt, placed[i].first);
    w.patch<uint16_t>(at + mtrl::kConstantSizeAt, placed[i].second);
  }
  for (const auto& s : def.samplers) {
    const size_t at = w.size();
    w.zeros(mtrl::kSamplerSize);
    w.patch<uint32_t>(at + mtrl::kSamplerIdAt, s.id);
    w.patch<uint32_t>(at + mtrl::kSamplerFlagsAt, s.flags);
    w.patch<uint32_t>(at + mtrl::kSamplerTextureAt, s.textureIndex);
  }
  for (float f : values) w.f32(f);
  return w.bytes;
}

std::vector<uint8_t> writeStm(const StmDef& def) {
  ByteWriter w;
  // The stm header carries the key count; all key records come before the template data, which is
  // written as one run of 16-bit values.
  w.u32(0x534D0000);
  w.u16(static_cast<uint16_t>(def.keys.size()));
  w.u16(0);
  for (const auto& [key, number] : def.keys) {
    const size_t at = w.size();
    w.zeros(stm::kKeySize);
    w.patch<uint16_t>(at + stm::kKeyIdAt, key);
    w.patch<uint16_t>(at + stm::kKeyTemplateAt, number);
  }
  for (const auto& t : def.templates)
    for (const auto& entry : t)
      for (uint16_t h : entry) w.u16(h);
  return w.bytes;
}

}  // namespace qorin::tools
