#pragma once
// A headless OpenGL 4.5 context for the translator's tests: compiles and
// links the GLSL of a shader pair and draws one quad into a float target the
// way the device does (rows from the top, depth 0 to 1, constants in uniform
// blocks, samplers on their units), then reads the pixels back.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GlCore.h"
#include "platform/shader/ShaderTranslator.h"

namespace qorin::test {

using Float4 = std::array<float, 4>;
using Int4 = std::array<int32_t, 4>;

struct QuadDraw {
  // Per-vertex values by (usage, usage index), in the order top-left,
  // top-right, bottom-left, bottom-right; a semantic with one value is the
  // same at every vertex. POSITION defaults to the full-target quad.
  std::map<std::pair<int, int>, std::vector<Float4>> vertices;
  std::map<int, Float4> vsFloats, psFloats;
  std::map<int, Int4> vsInts, psInts;
  std::map<int, int> vsBools, psBools;
  std::map<int, GLuint> textures;  // by texture unit
  int width = 2;
  int height = 2;
};

class GlTestContext {
 public:
  // The process's context, or null when no OpenGL 4.5 driver can be had
  // (the caller then skips).
  static GlTestContext* get();

  // Compiles and links; 0 with the driver's log on failure.
  GLuint link(const shader::LinkedShaderPair& pair, std::string& log);

  // Draws the quad with the program; the target starts cleared to
  // (0.125, 0.25, 0.375, 0.5) so discarded pixels show. RGBA floats, rows top first.
  std::vector<Float4> draw(GLuint program, const shader::LinkedShaderPair& pair, const QuadDraw& setup);

  // Small textures for the sampling cases (RGBA32F, nearest filtering).
  GLuint texture2D(int width, int height, const std::vector<Float4>& texels, bool mipmaps = false);
  GLuint textureCube(const Float4 faceColours[6]);
  GLuint texture3D(int width, int height, int depth, const std::vector<Float4>& texels);

 private:
  GlTestContext() = default;
  bool init();
  std::unique_ptr<gfx::GlContext> context_;
  GLuint buffers_[7] = {};
};

}  // namespace qorin::test
