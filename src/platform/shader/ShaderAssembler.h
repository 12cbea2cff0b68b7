#pragma once
// Direct3D 9 shader assembly text (vs/ps 2.0, 2.x, 3.0) to the bytecode model
// and to tokens: the documented syntax, one instruction a line, as the
// disassembler writes it. Comments start with "//" or ";"; lines "//@" carry
// comment blocks word for word (see ShaderDisassembler.h).
//
//   std::vector<uint32_t> tokens;
//   std::string error;
//   if (!qorin::shader::assembleShader("ps_2_0\n dcl t0.xy\n dcl_2d s0\n"
//                                     " texld r0, t0, s0\n mov oC0, r0\n", tokens, error))
//     ... error is "line 3: ..."
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shader/ShaderBytecode.h"

namespace qorin::shader {

bool assembleProgram(std::string_view text, ShaderProgram& program, std::string& error);
bool assembleShader(std::string_view text, std::vector<uint32_t>& tokens, std::string& error);

// The tokens as little-endian bytes, as shader packages and .bin files hold them.
std::vector<uint8_t> tokenBytes(const std::vector<uint32_t>& tokens);

// Assembles or throws std::runtime_error with the error (for tests and tools).
std::vector<uint32_t> assembleOrThrow(std::string_view text);

}  // namespace qorin::shader
