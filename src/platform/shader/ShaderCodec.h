#pragma once
// Reads shader bytecode tokens into the typed model and writes the model back
// to tokens. Decoding is bounded: every read is checked against the tokens
// given, and malformed bytecode yields an error naming the instruction (its
// number and mnemonic) and the token where reading stopped.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/shader/ShaderBytecode.h"

namespace qorin::shader {

constexpr uint32_t kEndToken = 0x0000FFFF;

bool decodeShader(std::span<const uint32_t> tokens, ShaderProgram& program, std::string& error);

// Tokens of a program, END included. Fails (with the instruction named) when
// a value does not fit its token field.
bool encodeShader(const ShaderProgram& program, std::vector<uint32_t>& tokens, std::string& error);

// Reads little-endian bytes as tokens (a trailing partial word is dropped).
std::vector<uint32_t> tokensFromBytes(std::span<const uint8_t> bytes);

}  // namespace qorin::shader
