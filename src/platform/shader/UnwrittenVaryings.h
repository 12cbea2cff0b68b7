#pragma once
// What a pixel shader reads from a varying its vertex shader does not write:
// Direct3D 9 gives fixed values where OpenGL leaves them undefined.
#include <cstdint>
#include <string>

namespace qorin::shader {

// GLSL vec4 for an input whose semantic the vertex shader never writes.
std::string unwrittenVaryingValue(uint8_t usage);

// GLSL vec4 whose components stand in for those a vertex shader leaves
// unwritten in an output it writes in part.
std::string partlyWrittenVaryingDefault();

}  // namespace qorin::shader
