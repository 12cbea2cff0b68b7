// texld and its forms on 2D, cube and volume textures, from pixel and vertex
// shaders, with hand-known texels.
#include "ShaderRenderFixture.h"

namespace qorin::test {
namespace {

// The 2x2 texture holds these four colours in row order: red and green on the top row, blue and
// white on the bottom.
const Float4 kRed = {1, 0, 0, 1}, kGreen = {0, 1, 0, 1}, kBlue = {0, 0, 1, 1}, kWhite = {1, 1, 1, 1};
const Float4 kAverage = {0.5f, 0.5f, 0.5f, 1};

struct SamplingCase {
  const char* name;
  const char* code;  // ps_3_0 body after the sampler dcls; r1 holds c20
  Float4 coordinate;
  Float4 expected;
};

// Traces: texldp gives (0.5, 1.5) / 2 = (0.25, 0.75), the bottom-left blue texel. The swizzle case
// reads green (0, 1, 0, 1) at (0.75, 0.25), and wzyx turns it into (1, 0, 1, 0). Level 1 of a 2x2
// texture is one texel, the average of the four. Gradients of 1 across two texels give level 1.
const SamplingCase kCases[] = {
    {"texld top-left texel", "texld oC0, r1, s0", {0.25f, 0.25f, 0, 0}, kRed},
    {"texld bottom-right texel", "texld oC0, r1, s0", {0.75f, 0.75f, 0, 0}, kWhite},
    {"texldp divides by w", "texldp oC0, r1, s0", {0.5f, 1.5f, 0, 2}, kBlue},
    // The interpolated coordinate moves one texel a pixel: level 0, biased to 1.
    {"texldb biases the level", "mov r2, v0\nmov r2.w, c20.w\ntexldb oC0, r2, s0", {0, 0, 0, 1}, kAverage},
    {"texldl picks the level", "texldl oC0, r1, s0", {0.25f, 0.25f, 0, 1}, kAverage},
    {"texldd takes the gradients", "texldd oC0, r1, s0, c21, c22", {0.25f, 0.25f, 0, 0}, kAverage},
    {"sampler swizzle", "texld oC0, r1, s0.wzyx", {0.75f, 0.25f, 0, 0}, {1, 0, 1, 0}},
    {"cube +x face", "texld oC0, r1, s1", {1, 0, 0, 0}, kRed},
    {"cube -z face", "texld oC0, r1, s1", {0, 0, -1, 0}, {0, 0.5f, 0, 1}},
    {"volume second slice", "texld oC0, r1, s2", {0.5f, 0.5f, 0.75f, 0}, {0.9f, 0.7f, 0.5f, 0.3f}},
};

QuadDraw samplingSetup(const Float4& coordinate) {
  GlTestContext* gl = GlTestContext::get();
  // The statics create each texture once, on the first call, and every later case reuses it.
  static GLuint flat = gl->texture2D(2, 2, {kRed, kGreen, kBlue, kWhite}, true);
  static const Float4 faces[6] = {kRed, kGreen, kBlue, kWhite, {0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}};
  static GLuint cube = gl->textureCube(faces);
  static GLuint volume = gl->texture3D(1, 1, 2, {{0.2f, 0.4f, 0.6f, 0.8f}, {0.9f, 0.7f, 0.5f, 0.3f}});
  QuadDraw setup;
  // Unit 16 also gets the 2x2 texture, and VertexShaderSamplesWithTexldl reads those texels
  // through its vertex s0.
  setup.textures = {{0, flat}, {1, cube}, {2, volume}, {16, flat}};
  // c21 and c22 are the texldd gradients, and c20 carries the case's coordinate.
  setup.psFloats = {{20, coordinate}, {21, {1, 0, 0, 0}}, {22, {0, 1, 0, 0}}};
  // Corner coordinates from 0 to 1 make the interpolated v0 sweep the whole texture across the
  // quad.
  setup.vertices[{shader::kUsageTexCoord, 0}] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
  return setup;
}

TEST(ShaderSamplingRender, EveryTextureFormGivesTheKnownTexel) {
  QORIN_REQUIRE_GL();
  for (const SamplingCase& c : kCases) {
    // The header declares v0 and the three samplers and copies c20 to r1, so each case's code
    // reads its coordinate from r1.
    std::string ps = std::string("ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ndcl_cube s1\ndcl_volume s2\nmov r1, c20\n") + c.code + "\n";
    DrawResult r = drawPair(kPassThroughVs, ps, samplingSetup(c.coordinate));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    for (size_t i = 0; i < r.pixels.size(); ++i)
      EXPECT_TRUE(near(r.pixels[i], c.expected)) << c.name << " pixel " << i << ": " << text(r.pixels[i]);
  }
}

TEST(ShaderSamplingRender, InterpolatedCoordinatesReachEveryTexel) {
  QORIN_REQUIRE_GL();
  DrawResult r = drawPair(kPassThroughVs, "ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\ntexld oC0, v0, s0\n", samplingSetup({}));
  ASSERT_TRUE(r.ok) << r.error;
  const Float4 expected[4] = {kRed, kGreen, kBlue, kWhite};
  // Four pixels, one texel each in row order, show that the interpolation lands on texel centres.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(r.pixels[i], expected[i])) << i << ": " << text(r.pixels[i]);
}

TEST(ShaderSamplingRender, Pixel20SamplesThroughTextureCoordinateRegisters) {
  QORIN_REQUIRE_GL();
  QuadDraw setup = samplingSetup({});
  // (0.75, 0.25) is the top-right texel, so every pixel should be green.
  setup.vertices[{shader::kUsageTexCoord, 0}] = {{0.75f, 0.25f, 0, 0}};
  DrawResult r = drawPair("vs_2_0\ndcl_position v0\ndcl_texcoord v1\nmov oPos, v0\nmov oT0, v1\n",
                          "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n", setup);
  ASSERT_TRUE(r.ok) << r.error;
  for (const Float4& pixel : r.pixels) EXPECT_TRUE(near(pixel, kGreen)) << text(pixel);
}

TEST(ShaderSamplingRender, VertexShaderSamplesWithTexldl) {
  QORIN_REQUIRE_GL();
  QuadDraw setup = samplingSetup({});
  // w = 0 asks texldl for level 0, and (0.25, 0.75) is the bottom-left blue texel.
  setup.vsFloats = {{0, {0.25f, 0.75f, 0, 0}}};
  DrawResult r = drawPair(
      "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color o1\ndcl_2d s0\nmov o0, v0\ntexldl o1, c0, s0\n",
      "ps_3_0\ndcl_color v0\nmov oC0, v0\n", setup);
  ASSERT_TRUE(r.ok) << r.error;
  for (const Float4& pixel : r.pixels) EXPECT_TRUE(near(pixel, kBlue)) << text(pixel);
}

}  // namespace
}  // namespace qorin::test
