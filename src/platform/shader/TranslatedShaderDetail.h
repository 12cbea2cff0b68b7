#pragma once
// What the translator keeps of one shader for linking: the GLSL of its
// registers, helpers and code, and its varyings by semantic.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shader/ShaderTranslator.h"

namespace qorin::shader {

// One register that crosses from the vertex to the pixel shader, named by
// semantic. In a vertex shader `value` is the register read for it; in a
// pixel shader `target` is the register written from it, with its mask.
struct VaryingSlot {
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
  std::string value;
  std::string target;
  uint8_t mask = 0xF;
  bool centroid = false;
};

struct TranslatedShader::Detail {
  std::string declarations;  // uniform blocks, samplers, attributes (vertex)
  std::string body;          // registers, helpers, subroutines and qmain()
  std::string prologue;      // start of main(): register set-up
  std::string epilogue;      // end of main(): position, point size, colours, depth
  std::vector<VaryingSlot> varyings;
};

// "qv<usage>_<index>": the GLSL name of a varying by semantic.
std::string varyingName(uint8_t usage, uint8_t usageIndex);

// "qps<s>" or "qvs<s>": the GLSL sampler on a texture unit. The code samples
// it at "<name>_at(coordinate)", a function that the link defines with the
// sampler, taking the components the sampler's type reads.
std::string samplerName(int unit);

}  // namespace qorin::shader
