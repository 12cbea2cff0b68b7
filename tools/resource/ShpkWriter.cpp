/*
 * Builds a shader package as one byte image in a single pass and patches its header at the end. It
 * writes a zeroed header, then the shader entries, material parameters, package resources, key
 * table and nodes. After those come a string area and a blob area, and last the header's offsets,
 * total size and counts. Shader tokens go to a separate ByteWriter, so each entry records its
 * blob's offset relative to the blob area. Names go through a StringArea that returns the value
 * stored with each resource. defaultKeyWords and nodeKeyValues share one key-word order: every key
 * of the four tables in table order, then two extra words.
 */
#include "tools/resource/ShpkWriter.h"

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

namespace {

// Example: tables holding 2, 0, 1 and 0 keys give five words, three defaults followed by the two
// extra words.
std::vector<uint32_t> defaultKeyWords(const ShpkDef& def) {
  std::vector<uint32_t> words;
  for (const auto& table : def.keys)
    for (const auto& key : table) words.push_back(key.defaultValue);
  words.push_back(shpk::kExtraKeyDefaults[0]);
  words.push_back(shpk::kExtraKeyDefaults[1]);
  return words;
}

// Each record is 16 bytes: id, the name's string-area value, its length in bytes without a
// terminator, then 16-bit register and count.
void writeResource(ByteWriter& w, StringArea& strings, const ShpkResourceDef& r) {
  w.u32(r.id);
  w.u32(strings.add(r.name));
  w.u32(static_cast<uint32_t>(r.name.size()));
  w.u16(r.reg);
  w.u16(r.count);
}

}  // namespace

// Position k runs across all four tables, so an id present in two tables sets both words, unknown
// ids change nothing, a later pair with the same id wins, and the two extra words always keep
// their defaults.
std::vector<uint32_t> nodeKeyValues(const ShpkDef& def, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  std::vector<uint32_t> words = defaultKeyWords(def);
  for (const auto& [id, value] : values) {
    size_t k = 0;
    for (const auto& table : def.keys)
      for (const auto& key : table) {
        if (key.id == id) words[k] = value;
        ++k;
      }
  }
  return words;
}

std::vector<uint8_t> writeShpk(const ShpkDef& def) {
  ByteWriter w;
  StringArea strings;
  ByteWriter blobs;
  // Reserved as zeros so the first section starts at kHeaderSize; offsets, sizes and counts are
  // only known once everything is written, so they are patched in at the end.
  w.zeros(shpk::kHeaderSize);
  // The blob length includes the vertex prefix: a vertex shader of 10 tokens gives a 44-byte blob.
  // The entry's resource records follow it directly in the main stream.
  auto writeEntry = [&](const ShpkShaderDef& s, bool vertex) {
    const uint32_t blobOffset = static_cast<uint32_t>(blobs.size());
    if (vertex) blobs.u32(0);  // the vertex blob's 4-byte prefix
    for (uint32_t t : s.tokens) blobs.u32(t);
    w.u32(blobOffset);
    w.u32(static_cast<uint32_t>(blobs.size()) - blobOffset);
    w.u16(static_cast<uint16_t>(s.constants.size()));
    w.u16(static_cast<uint16_t>(s.samplers.size()));
    w.u32(0);
    for (const auto& r : s.constants) writeResource(w, strings, r);
    for (const auto& r : s.samplers) writeResource(w, strings, r);
  };
  // All vertex entries precede all pixel entries, and their blobs lie in the same order.
  for (const auto& s : def.vertexShaders) writeEntry(s, true);
  for (const auto& s : def.pixelShaders) writeEntry(s, false);
  for (const auto& p : def.materialParams) {
    const size_t at = w.size();
    // Fields the three patches do not cover stay zero.
    w.zeros(shpk::kMaterialParamSize);
    w.patch<uint32_t>(at + shpk::kMaterialParamIdAt, p.id);
    w.patch<uint16_t>(at + shpk::kMaterialParamOffsetAt, p.offset);
    w.patch<uint16_t>(at + shpk::kMaterialParamSizeAt, p.size);
  }
  for (const auto& r : def.packageConstants) writeResource(w, strings, r);
  for (const auto& r : def.packageSamplers) writeResource(w, strings, r);
  // The tables are concatenated as id/default pairs; the header gets each table's own count.
  for (const auto& table : def.keys)
    for (const auto& key : table) {
      w.u32(key.id);
      w.u32(key.defaultValue);
    }
  w.zeros(shpk::kGapAfterKeys);
  const std::vector<uint32_t> defaults = defaultKeyWords(def);
  for (size_t n = 0; n < def.nodes.size(); ++n) {
    const auto& node = def.nodes[n];
    const size_t at = w.size();
    // The whole node is zeroed first: fixed fields up to kNodeKeysAt, then one word per default
    // key word, then the passes. A node's id is its index.
    w.zeros(shpk::kNodeKeysAt + defaults.size() * 4 + node.passes.size() * shpk::kPassSize);
    w.patch<uint32_t>(at + shpk::kNodeIdAt, static_cast<uint32_t>(n));
    w.patch<uint32_t>(at + shpk::kNodePassCountAt, static_cast<uint32_t>(node.passes.size()));
    // At most kPhaseCount phase bytes are written; the int8 cast keeps a negative index as two's
    // complement, so -1 is stored as 0xFF.
    for (size_t phase = 0; phase < node.passIndices.size() && phase < shpk::kPhaseCount; ++phase)
      w.patch<uint8_t>(at + shpk::kNodePassByPhaseAt + phase, static_cast<uint8_t>(node.passIndices[phase]));
    // Missing words fall back to defaults and surplus ones are dropped: with five default words
    // and three keyValues, words 3 and 4 take the defaults.
    for (size_t k = 0; k < defaults.size(); ++k)
      w.patch<uint32_t>(at + shpk::kNodeKeysAt + 4 * k, k < node.keyValues.size() ? node.keyValues[k] : defaults[k]);
    const size_t passesAt = at + shpk::kNodeKeysAt + defaults.size() * 4;
    for (size_t p = 0; p < node.passes.size(); ++p) {
      const size_t passAt = passesAt + p * shpk::kPassSize;
      w.patch<uint32_t>(passAt + shpk::kPassIdAt, static_cast<uint32_t>(p));
      w.patch<uint32_t>(passAt + shpk::kPassVertexShaderAt, node.passes[p].vertexShader);
      w.patch<uint32_t>(passAt + shpk::kPassPixelShaderAt, node.passes[p].pixelShader);
    }
  }
  // Padding keeps the blob area 4-aligned: a string area ending at 0x1A2 gets two zero bytes and
  // the blobs start at 0x1A4.
  const uint32_t stringArea = static_cast<uint32_t>(w.size());
  w.raw(strings.bytes);
  while (w.size() % 4) w.u8(0);
  const uint32_t blobArea = static_cast<uint32_t>(w.size());
  w.raw(blobs.bytes);

  w.patch<uint32_t>(0, 0x6B506853);  // "ShPk"
  w.patch<uint32_t>(4, 0x00000B01);
  w.patch<uint32_t>(8, 0x00395844);
  // Total size of the whole image, blob area included.
  w.patch<uint32_t>(0x0C, static_cast<uint32_t>(w.size()));
  w.patch<uint32_t>(shpk::kBlobAreaAt, blobArea);
  w.patch<uint32_t>(shpk::kStringAreaAt, stringArea);
  w.patch<uint32_t>(shpk::kVertexCountAt, static_cast<uint32_t>(def.vertexShaders.size()));
  w.patch<uint32_t>(shpk::kPixelCountAt, static_cast<uint32_t>(def.pixelShaders.size()));
  w.patch<uint32_t>(shpk::kMaterialBlockSizeAt, def.materialBlockSize);
  w.patch<uint32_t>(shpk::kMaterialParamCountAt, static_cast<uint32_t>(def.materialParams.size()));
  w.patch<uint32_t>(shpk::kConstantCountAt, static_cast<uint32_t>(def.packageConstants.size()));
  w.patch<uint32_t>(shpk::kSamplerCountAt, static_cast<uint32_t>(def.packageSamplers.size()));
  // Exactly four per-table counts, matching the fixed four tables of def.keys.
  for (int t = 0; t < 4; ++t) w.patch<uint32_t>(shpk::kKeyCountAt + 4 * t, static_cast<uint32_t>(def.keys[t].size()));
  w.patch<uint32_t>(shpk::kNodeCountAt, static_cast<uint32_t>(def.nodes.size()));
  return w.bytes;
}

}  // namespace qorin::tools
