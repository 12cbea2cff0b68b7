/*
 * Helpers for the shader render tests. translateText assembles the text to tokens, checks that the
 * disassembly assembles back to the same tokens, translates the tokens and, when a context exists,
 * compiles the stage's GLSL on its own. drawPair runs translateText on both stages, links them
 * with linkShaderPair and then the context's link, and draws. Each failure returns early with ok
 * false and the error filled. near and text compare and print Float4 pixels, and QORIN_REQUIRE_GL
 * skips a test that has no context.
 */
#pragma once
// Assembles a shader pair, translates, links and draws it on the test context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlTestContext.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/ShaderTranslator.h"

namespace qorin::test {

// Passes position, texture coordinate 0 and colour 0 through.
inline const char* const kPassThroughVs = R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_color v2
dcl_position o0
dcl_texcoord o1
dcl_color o2
mov o0, v0
mov o1, v1
mov o2, v2
)";

// ok is set only after the draw has run, error holds the message of the first step that failed,
// and pixels are what the context's draw returned.
struct DrawResult {
  bool ok = false;
  std::string error;
  std::vector<Float4> pixels;
};

// Every shader a test draws also checks that its disassembly assembles back
// to the same tokens.
inline void expectRoundTrip(const std::vector<uint32_t>& tokens, const std::string& text) {
  std::string listing, error;
  // An ASSERT here returns only from this void helper, so translateText still goes on to translate
  // after a failed round trip.
  ASSERT_TRUE(shader::disassembleTokens(tokens, listing, error)) << error << "\n" << text;
  std::vector<uint32_t> again;
  ASSERT_TRUE(shader::assembleShader(listing, again, error)) << error << "\n" << listing;
  EXPECT_EQ(again, tokens) << listing;
}

// The GLSL one shader shows on its own (`qorinview shpk --glsl`) compiles.
inline void expectStageSourceCompiles(const shader::TranslatedShader& shader) {
  const std::string source = shader::shaderStageSource(shader);
  GLuint object = glCreateShader(shader.stage == shader::ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* text = source.c_str();
  glShaderSource(object, 1, &text, nullptr);
  glCompileShader(object);
  GLint ok = 0;
  glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
  char log[2048] = {};
  // The log is read only on failure and stays an empty string otherwise.
  if (!ok) glGetShaderInfoLog(object, sizeof log, nullptr, log);
  glDeleteShader(object);
  EXPECT_TRUE(ok) << log << "\n" << source;
}

inline std::shared_ptr<const shader::TranslatedShader> translateText(const std::string& text, std::string& error) {
  std::vector<uint32_t> tokens;
  if (!shader::assembleShader(text, tokens, error)) return nullptr;
  expectRoundTrip(tokens, text);
  auto translated = shader::translateShader(tokens, error);
  // The compile check needs a context, so translation alone still works without one.
  if (translated && GlTestContext::get()) expectStageSourceCompiles(*translated);
  return translated;
}

inline DrawResult drawPair(const std::string& vsText, const std::string& psText, const QuadDraw& setup) {
  DrawResult result;
  // gl is used below without a null check, so callers start with QORIN_REQUIRE_GL.
  GlTestContext* gl = GlTestContext::get();
  auto vs = translateText(vsText, result.error);
  if (!vs) return result;
  auto ps = translateText(psText, result.error);
  if (!ps) return result;
  shader::LinkedShaderPair pair;
  if (!shader::linkShaderPair(*vs, *ps, pair, result.error)) return result;
  GLuint program = gl->link(pair, result.error);
  if (!program) {
    // The generated vertex and fragment sources are appended so a link failure shows the GLSL the
    // driver rejected.
    result.error += "\n" + pair.vertexSource + "\n" + pair.fragmentSource;
    return result;
  }
  result.pixels = gl->draw(program, pair, setup);
  glDeleteProgram(program);
  result.ok = true;
  return result;
}

// Near enough for float32 arithmetic through a driver (relative for big values).
inline bool near(float a, float b) {
  // Infinities must match exactly: inf minus inf is NaN, which would fail the comparison below.
  if (std::isinf(a) || std::isinf(b)) return a == b;
  // The tolerance is 1e-4 times the larger magnitude, with a floor of 1e-4: 1000 against 1000.05
  // allows about 0.1 and passes, while values near 0 allow only 1e-4.
  return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

inline bool near(const Float4& a, const Float4& b) {
  for (int c = 0; c < 4; ++c)
    if (!near(a[c], b[c])) return false;
  return true;
}

inline std::string text(const Float4& v) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%g, %g, %g, %g)", v[0], v[1], v[2], v[3]);
  return buffer;
}

// do/while(0) makes the macro one statement, and GTEST_SKIP returns from the function it expands
// in, so the macro belongs in the test body itself.
#define QORIN_REQUIRE_GL()                                                  \
  do {                                                                      \
    if (!::qorin::test::GlTestContext::get()) GTEST_SKIP() << "no OpenGL 4.5 context"; \
  } while (0)

}  // namespace qorin::test
