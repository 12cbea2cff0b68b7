#pragma once
// The model as Direct3D 9 shader assembly text, in the documented syntax
// (one instruction a line: "vs_3_0", "dcl_texcoord1 v2.xy", "mad_sat r0.xyz,
// -r1, c4[a0.x], r2_abs.w", "(!p0.x) texldl r3, r1, s2", "if_gt r0.x, c1.y").
//
// Comment blocks (such as the compiler's constant table) are kept word for
// word on lines starting "//@", which other assemblers read as comments and
// ours reads back, so the assembler turns this text into the same tokens.
#include <span>
#include <string>

#include "platform/shader/ShaderBytecode.h"

namespace qorin::shader {

std::string disassembleShader(const ShaderProgram& program);

// Decodes and disassembles; false with the decoder's error for bad bytecode.
bool disassembleTokens(std::span<const uint32_t> tokens, std::string& text, std::string& error);

// Operand texts, shared with the translator's error messages.
std::string sourceText(const SourceOperand& src, const ShaderProgram& program);
std::string destText(const DestOperand& dst, const ShaderProgram& program);
std::string swizzleText(uint8_t swizzle);
std::string writeMaskText(uint8_t mask);

}  // namespace qorin::shader
