#pragma once
// Writes ".shpk" shader packages: vertex and pixel shaders (bytecode tokens,
// normally from the shader assembler) with their constants and samplers, the
// material parameters, the package resources, four key tables and the nodes
// with their passes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/ShpkFormat.h"

namespace qorin::tools {

struct ShpkResourceDef {
  std::string name;
  uint32_t id = 0;
  uint16_t reg = 0;    // constant register or sampler stage
  uint16_t count = 1;  // float4 registers (constants)
};

struct ShpkShaderDef {
  std::vector<uint32_t> tokens;  // Direct3D 9 shader bytecode
  std::vector<ShpkResourceDef> constants;
  std::vector<ShpkResourceDef> samplers;
};

struct ShpkMaterialParamDef {
  uint32_t id = 0;
  uint16_t offset = 0;
  uint16_t size = 0;
};

struct ShpkKeyDef {
  uint32_t id = 0;
  uint32_t defaultValue = 0;
};

struct ShpkPassDef {
  uint32_t vertexShader = 0;
  uint32_t pixelShader = 0;
};

struct ShpkNodeDef {
  std::array<int8_t, 16> passIndices{};  // per phase; negative: the last pass
  // The node's value for every key word, in key-table order, then the two
  // extra words. Words not given take the key's default (and the extra words
  // their fresh-state values), so a node that names nothing matches defaults.
  std::vector<uint32_t> keyValues;
  std::vector<ShpkPassDef> passes{ShpkPassDef{}};
};

struct ShpkDef {
  std::vector<ShpkShaderDef> vertexShaders;
  std::vector<ShpkShaderDef> pixelShaders;
  uint32_t materialBlockSize = 0;
  std::vector<ShpkMaterialParamDef> materialParams;
  std::vector<ShpkResourceDef> packageConstants;
  std::vector<ShpkResourceDef> packageSamplers;
  std::array<std::vector<ShpkKeyDef>, 4> keys;
  std::vector<ShpkNodeDef> nodes;
};

std::vector<uint8_t> writeShpk(const ShpkDef& def);

// The key words of a node that names `values` by key id over the defaults.
std::vector<uint32_t> nodeKeyValues(const ShpkDef& def, const std::vector<std::pair<uint32_t, uint32_t>>& values);

}  // namespace qorin::tools
