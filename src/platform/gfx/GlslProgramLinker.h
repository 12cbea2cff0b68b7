#pragma once
// Compiles and links the GLSL the translator makes for one vertex and one
// pixel shader on the current OpenGL context.
#include <epoxy/gl.h>

#include <string>

#include "platform/shader/ShaderTranslator.h"

namespace qorin::gfx {

// The linked program, or 0 with the driver's log in log, led by the step
// that failed ("vertex: ", "fragment: " or "link: "). Nothing is left behind
// on failure.
GLuint linkGlslProgram(const shader::LinkedShaderPair& pair, std::string& log);

}  // namespace qorin::gfx
