#pragma once
// Writes ".mtrl" materials and the ".stm" staining template.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource/MtrlFormat.h"
#include "resource/StainingTemplate.h"

namespace qorin::tools {

struct MtrlKeyDef {
  uint32_t id = 0;
  uint32_t value = 0;
};

struct MtrlConstantDef {
  uint32_t id = 0;
  std::vector<float> values;  // laid one after another in the shader values
};

struct MtrlSamplerDef {
  uint32_t id = 0;
  uint32_t flags = 0;
  uint32_t textureIndex = 0;
};

// 16 rows of 16 half-floats, then one stain word per row.
struct RowTable {
  std::array<std::array<uint16_t, 16>, 16> rows{};
  std::array<uint16_t, 16> stainWords{};
};

struct MtrlDef {
  std::string shaderPack = "character.shpk";
  std::vector<std::string> texturePaths;
  std::optional<RowTable> rowTable;
  std::vector<MtrlKeyDef> keys;
  std::vector<MtrlConstantDef> constants;
  std::vector<MtrlSamplerDef> samplers;
  uint8_t skipped1Count = 0, skipped2Count = 0, skippedBlockSize = 0;
  // Non-zero: written as the sampler count instead of the list's size.
  uint16_t samplerCountOverride = 0;
};

std::vector<uint8_t> writeMtrl(const MtrlDef& def);

// One template: 128 stain entries of 12 half-floats.
using StainTemplate = std::array<std::array<uint16_t, stm::kEntryHalves>, stm::kEntries>;

struct StmDef {
  std::vector<std::pair<uint16_t, uint16_t>> keys;  // (key, template number)
  std::vector<StainTemplate> templates;             // as many as keys, in number order
};

std::vector<uint8_t> writeStm(const StmDef& def);

}  // namespace qorin::tools
