#pragma once
// The GLSL 4.50 translation of a decoded shader program.
#include <memory>
#include <string>

#include "platform/shader/ShaderBytecode.h"
#include "platform/shader/ShaderTranslator.h"

namespace qorin::shader {

// Null with an error naming the instruction at fault ("instruction 12
// (texld): sampler s3 is not declared") for what the translator does not know.
// The program may come from anywhere (the assembler, a test): it is checked
// as the decoder checks bytecode before it is translated.
std::shared_ptr<const TranslatedShader> translateProgram(const ShaderProgram& program, std::string& error);

// The same for a program the decoder made, which needs no second check.
std::shared_ptr<const TranslatedShader> translateDecodedProgram(const ShaderProgram& program, std::string& error);

}  // namespace qorin::shader
