#pragma once
// Shader packages and materials built with our writers for the resource tests.
#include <cstdint>
#include <vector>

#include "tools/resource/ShpkWriter.h"

namespace qorin::test {

// Key ids of the selection package: two keys in table 1, one in table 2,
// none in table 3, one in table 4 (six key words with the two extra ones).
constexpr uint32_t kKeyA = 0x1000, kKeyB = 0x1001, kKeyC = 0x2000, kKeyD = 0x4000;

inline tools::ShpkDef selectionPackage() {
  tools::ShpkDef def;
  def.keys[0] = {{kKeyA, 1}, {kKeyB, 2}};
  def.keys[1] = {{kKeyC, 3}};
  def.keys[3] = {{kKeyD, 4}};
  // Bytecode is only handed to the device; these tests never make shaders.
  for (int i = 0; i < 3; ++i) def.vertexShaders.push_back({{0xFFFE0300, 0x0000FFFF}, {}, {}});
  for (int i = 0; i < 2; ++i) def.pixelShaders.push_back({{0xFFFF0300, 0x0000FFFF}, {}, {}});
  return def;
}

}  // namespace qorin::test
