#pragma once
// A large vertex and pixel shader pair in assembly, the size and mix of what
// the game's compiler emits for a skinned, lit, textured material: four-bone
// skinning over 192 registers, a light loop, many arithmetic instructions.
#include <string>

namespace qorin::bench {

std::string largeVertexShader();
std::string largePixelShader();

}  // namespace qorin::bench
