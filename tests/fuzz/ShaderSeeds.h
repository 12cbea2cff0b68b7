#pragma once
// What the two shader targets share: seeds of assembled vertex and pixel
// shader pairs, and one shader's bytecode taken through every reader.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/shader/ShaderTranslator.h"

namespace qorin::fuzz {

// Writes pairs of vertex and pixel shaders (each pair two parts) as seeds.
void writeShaderSeeds(const char* folder);

// Decodes the bytes as tokens, encodes the model back, disassembles both ways
// and translates; the translation or null.
std::shared_ptr<const shader::TranslatedShader> readShader(const std::vector<uint8_t>& bytes);

}  // namespace qorin::fuzz
