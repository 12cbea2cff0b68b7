// Each instruction family and modifier by a pixel shader drawing a quad whose
// colour is worked out by hand from the constants below.
#include "ShaderRenderFixture.h"

namespace qorin::test {
namespace {

// The largest finite float. The cases expect rcp of zero to give this value and log of zero to
// give its negative, rather than an infinity.
constexpr float kFltMax = 3.402823466e38f;

// One ps_3_0 program body and the colour every pixel of the default 2x2 quad must show.
struct ArithmeticCase {
  const char* name;
  const char* code;  // ps_3_0 body
  Float4 expected;
};

// c0..c3 hold the common inputs; later registers the ones a case needs.
const std::map<int, Float4> kConstants = {
    {0, {0.5f, -0.25f, 2, 4}},  {1, {1, 2, 3, 4}},          {2, {0, 0, 0, 0}},    {3, {-1, 0.5f, 0.25f, 8}},
    {4, {0.5f, 0.5f, 0, 2}},    {5, {-1, 0.5f, 0, 2}},      {6, {1.25f, -0.25f, 3.5f, 0}},
    {7, {1, 0, 0, 0}},          {8, {0, 1, 0, 0}},          {9, {3, 0, 4, 2}},    {11, {1.57079633f, 0, 0, 0}},
    {12, {1, 1, 0, 0}},         {13, {0, 0, 1, 1}},         {14, {1, 0, 0, 0}},   {15, {0, 0, 0, 1}},
};

// Worked example, "add sub mul mad": c0 + c1 = (1.5, 1.75, 5, 8); subtracting c3 gives (2.5, 1.25,
// 4.75, 0); multiplying by 0.5 gives (1.25, 0.625, 2.375, 0); then mad with c1 and c3 gives (0.25,
// 1.75, 7.375, 8). Several cases expect the absolute value of a negative input: rsq(-4) = 0.5,
// log(-4) = 2 and pow(-2, 0.5) = 1.414. The case pow(0, 0) expects 1.
const ArithmeticCase kCases[] = {
    {"mov", "mov oC0, c1", {1, 2, 3, 4}},
    {"swizzle and negate", "mov oC0, -c1.wzyx", {-4, -3, -2, -1}},
    {"replicate swizzle", "mov oC0, c1.y", {2, 2, 2, 2}},
    {"abs modifier", "mov oC0, c3_abs", {1, 0.5f, 0.25f, 8}},
    {"negated abs modifier", "mov oC0, -c3_abs", {-1, -0.5f, -0.25f, -8}},
    {"write mask", "mov r0, c1\nmov r0.yw, c3\nmov oC0, r0", {1, 0.5f, 3, 8}},
    {"add sub mul mad", "add r0, c0, c1\nsub r0, r0, c3\nmul r0, r0, c0.x\nmad oC0, r0, c1, c3", {0.25f, 1.75f, 7.375f, 8}},
    {"saturate", "add_sat oC0, c3, c0", {0, 0.25f, 1, 1}},
    {"partial precision", "mul_pp oC0, c1, c0.x", {0.5f, 1, 1.5f, 2}},
    {"rcp and rsq, zero and negative inputs", "rcp r0.x, c0.z\nrsq r0.y, c1.w\nrcp r0.z, c2.x\nrsq r0.w, -c1.w\nmov oC0, r0",
     {0.5f, 0.5f, kFltMax, 0.5f}},
    {"exp and log, log of zero", "exp r0.x, c0.z\nlog r0.y, c1.w\nlog r0.z, c2.x\nlog r0.w, -c1.w\nmov oC0, r0",
     {4, 2, -kFltMax, 2}},
    {"expp and logp", "expp r0.x, c1.z\nlogp r0.y, c0.x\nmov r0.zw, c2.x\nmov oC0, r0", {8, -1, 0, 0}},
    {"pow of a negative base", "pow r0.x, c0.z, c0.z\npow r0.y, -c0.z, c3.y\npow r0.z, c2.x, c2.x\nmov r0.w, c1.x\nmov oC0, r0",
     {4, 1.41421356f, 1, 1}},
    {"dot products", "dp3 r0.x, c1, c3\ndp4 r0.y, c1, c3\ndp2add r0.z, c1, c3, c0.x\nmov r0.w, c2.x\nmov oC0, r0",
     {0.75f, 32.75f, 0.5f, 0}},
    {"min", "min oC0, c1, c3", {-1, 0.5f, 0.25f, 4}},
    {"max", "max oC0, c1, c3", {1, 2, 3, 8}},
    {"lit", "lit oC0, c4", {1, 0.5f, 0.25f, 1}},
    {"lit facing away", "lit oC0, c5", {1, 0, 0, 1}},
    {"dst", "dst oC0, c1, c3", {1, 1, 3, 8}},
    {"lrp", "lrp oC0, c0.x, c1, c3", {0, 1.25f, 1.625f, 6}},
    {"frc", "frc oC0, c6", {0.25f, 0.75f, 0.5f, 0}},
    {"crs", "mov r0, c1\ncrs r0.xyz, c7, c8\nmov oC0, r0", {0, 0, 1, 4}},
    {"abs", "abs oC0, -c0", {0.5f, 0.25f, 2, 4}},
    {"nrm", "nrm oC0, c9", {0.6f, 0, 0.8f, 0.4f}},
    {"sincos of zero", "sincos r0.xy, c2.x\nmov r0.zw, c1\nmov oC0, r0", {1, 0, 3, 4}},
    {"sincos of a quarter turn", "mov r0, c2\nsincos r0.xy, c11.x\nmov oC0, r0", {0, 1, 0, 0}},
    {"sincos writing sine only", "mov r0, c1\nsincos r0.y, c11.x\nmov oC0, r0", {1, 1, 3, 4}},
    {"cmp", "cmp oC0, c3, c1, c0", {0.5f, 2, 3, 4}},
    {"m4x4", "m4x4 oC0, c1, c12", {3, 7, 1, 4}},
    {"m4x3", "mov r0, c2\nm4x3 r0.xyz, c1, c12\nmov oC0, r0", {3, 7, 1, 0}},
    {"m3x4", "m3x4 oC0, c1, c12", {3, 3, 1, 0}},
    {"m3x3", "mov r0, c2\nm3x3 r0.xyz, c1, c12\nmov oC0, r0", {3, 3, 1, 0}},
    {"m3x2", "mov r0, c2\nm3x2 r0.xy, c1, c12\nmov oC0, r0", {3, 3, 0, 0}},
    {"def overrides the uploaded constant", "def c1, 9, 8, 7, 6\nmov oC0, c1", {9, 8, 7, 6}},
    {"derivatives", "dcl vPos.xy\ndsx r0, vPos.xyxy\ndsy r1, vPos.xyxy\nmov r2, c2\nmov r2.x, r0.x\nmov r2.y, r1.y\nmov oC0, r2",
     {1, 1, 0, 0}},
};

// Only pixel float constants are uploaded, so vertex constants and all integer and boolean
// registers read zero. The pass-through vertex shader supplies the full-target quad. In the
// "derivatives" case, vPos changes by one per pixel, so both dsx.x and dsy.y are expected to be 1.
// In "m4x4", c1 dotted with c12 to c15 gives 1+2, 3+4, 1 and 4.
TEST(ShaderArithmeticRender, EveryInstructionFamilyGivesItsHandComputedColour) {
  QORIN_REQUIRE_GL();
  for (const ArithmeticCase& c : kCases) {
    QuadDraw setup;
    setup.psFloats = kConstants;
    // Each body is prefixed with the version line and ended with a newline, as the assembler
    // expects line-based text.
    DrawResult r = drawPair(kPassThroughVs, std::string("ps_3_0\n") + c.code + "\n", setup);
    // ASSERT stops the whole loop at the first case that fails to assemble, translate or link,
    // because later cases would report misleading pixel errors.
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    for (size_t i = 0; i < r.pixels.size(); ++i)
      EXPECT_TRUE(near(r.pixels[i], c.expected)) << c.name << " pixel " << i << ": " << text(r.pixels[i]);
  }
}

}  // namespace
}  // namespace qorin::test
