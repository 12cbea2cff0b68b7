// Vertex shader features: skinning through relative constant addressing over
// 192 registers, mova rounding, integer and boolean constants in loops, and
// how outputs reach the pixel shader by semantic.
#include <cmath>

#include "ShaderRenderFixture.h"

namespace qorin::test {
namespace {

// Colour the pixel shader shows: whatever the vertex shader put in COLOR0.
const char* const kShowColour = "ps_3_0\ndcl_color v0\nmov oC0, v0\n";

void expectAll(const DrawResult& r, const Float4& expected, const std::string& what) {
  ASSERT_TRUE(r.ok) << what << ": " << r.error;
  for (size_t i = 0; i < r.pixels.size(); ++i)
    EXPECT_TRUE(near(r.pixels[i], expected)) << what << " pixel " << i << ": " << text(r.pixels[i]);
}

// Two bones of 64 (4x3 matrices, three registers each, c0 to c191) blended
// by weight, as the game's skinned meshes do.
TEST(ShaderVertexRender, SkinningAddressesAll192Registers) {
  QORIN_REQUIRE_GL();
  const char* vs = R"(vs_2_0
def c200, 3, 1, 0, 0
dcl_position v0
dcl_blendweight v1
dcl_blendindices v2
dcl_texcoord v3
mul r0.xy, v2, c200.x
mova a0.xy, r0
mul r1, v1.x, c0[a0.x]
mul r2, v1.x, c1[a0.x]
mul r3, v1.x, c2[a0.x]
mad r1, v1.y, c0[a0.y], r1
mad r2, v1.y, c1[a0.y], r2
mad r3, v1.y, c2[a0.y], r3
dp4 r4.x, v3, r1
dp4 r4.y, v3, r2
dp4 r4.z, v3, r3
mov r4.w, c200.y
mov oPos, v0
mov oD0, c200.z
mov oT0, r4
)";
  QuadDraw setup;
  // Bone b: rows (1,0,0,b), (0,2,0,-b), (0,0,1,b/2) for a point p: (p.x + b, 2 p.y - b, p.z + b/2).
  for (int bone = 0; bone < 64; ++bone) {
    float b = static_cast<float>(bone);
    setup.vsFloats[3 * bone + 0] = {1, 0, 0, b};
    setup.vsFloats[3 * bone + 1] = {0, 2, 0, -b};
    setup.vsFloats[3 * bone + 2] = {0, 0, 1, b / 2};
  }
  const float w0 = 0.25f, w1 = 0.75f;
  const int bone0 = 63, bone1 = 5;
  const Float4 point = {1, 2, 3, 1};
  setup.vertices[{shader::kUsageBlendWeight, 0}] = {{w0, w1, 0, 0}};
  setup.vertices[{shader::kUsageBlendIndices, 0}] = {{float(bone0), float(bone1), 0, 0}};
  setup.vertices[{shader::kUsageTexCoord, 0}] = {point};
  auto skin = [&](int b) { return Float4{point[0] + b, 2 * point[1] - b, point[2] + b / 2.0f, 1}; };
  Float4 a = skin(bone0), c = skin(bone1);
  Float4 expected = {w0 * a[0] + w1 * c[0], w0 * a[1] + w1 * c[1], w0 * a[2] + w1 * c[2], 1};
  expectAll(drawPair(vs, "ps_2_0\ndcl t0\nmov oC0, t0\n", setup), expected, "skinning");
}

TEST(ShaderVertexRender, MovaRoundsToNearest) {
  QORIN_REQUIRE_GL();
  const char* vs =
      "vs_2_0\ndcl_position v0\nmova a0, c0\nmov oPos, v0\nmov r0.x, c10[a0.x].x\nmov r0.y, c10[a0.y].x\n"
      "mov r0.z, c10[a0.z].x\nmov r0.w, c10[a0.w].x\nmov oT0, r0\n";
  QuadDraw setup;
  setup.vsFloats[0] = {2.6f, 2.4f, -0.6f, 1.5f};
  for (int r = 8; r < 14; ++r) setup.vsFloats[r] = {float(r - 10), 0, 0, 0};
  expectAll(drawPair(vs, "ps_2_0\ndcl t0\nmov oC0, t0\n", setup), {3, 2, -1, 2}, "mova");
}

TEST(ShaderVertexRender, IntegerAndBooleanConstantsDriveLoops) {
  QORIN_REQUIRE_GL();
  const char* vs = R"(vs_3_0
dcl_position v0
dcl_position o0
dcl_color o1
mov o0, v0
mov r0, c0
loop aL, i0
  if b0
    add r0, r0, c1[aL]
  endif
  if b1
    add r0, r0, c100
  endif
endloop
rep i1
  add r0, r0, c2
endrep
mov o1, r0
)";
  QuadDraw setup;
  setup.vsFloats = {{0, {0, 0, 0, 0}}, {2, {1, 1, 1, 1}}, {100, {1000, 1000, 1000, 1000}}};
  for (int r = 3; r < 20; ++r) setup.vsFloats[r] = {float(r), 0, 0, float(r * r)};
  setup.vsInts = {{0, {4, 6, 3, 0}}, {1, {2, 0, 0, 0}}};  // aL = 6, 9, 12, 15 -> c7, c10, c13, c16
  setup.vsBools = {{0, 1}, {1, 0}};
  Float4 expected = {7 + 10 + 13 + 16 + 2, 2, 2, 49 + 100 + 169 + 256 + 2};
  expectAll(drawPair(vs, kShowColour, setup), expected, "loops");
  setup.vsBools = {{0, 0}, {1, 0}};
  expectAll(drawPair(vs, kShowColour, setup), {2, 2, 2, 2}, "loops with b0 false");
}

TEST(ShaderVertexRender, Version2OutputsReachPixelInputsBySemantic) {
  QORIN_REQUIRE_GL();
  // oD0 is clamped to [0, 1]; t2 and v1 are not written: t2 reads
  // (0, 0, 0, 1) and the colour v1 opaque white, as on Direct3D 9.
  const char* vs = "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oD0, c0\nmov oT1, c1\nmov oT3, c2\n";
  const char* ps = R"(ps_2_0
dcl v0
dcl v1
dcl t1
dcl t2
add r0, v0, t1
add r0, r0, t2
add r0, r0, v1
mov oC0, r0
)";
  QuadDraw setup;
  setup.vsFloats = {{0, {2, -1, 0.5f, 1}}, {1, {10, 20, 30, 40}}, {2, {7, 7, 7, 7}}};
  expectAll(drawPair(vs, ps, setup), {12, 21, 31.5f, 43}, "vs_2_0 to ps_2_0");
}

TEST(ShaderVertexRender, PackedVersion3OutputsMatchAcrossLayouts) {
  QORIN_REQUIRE_GL();
  const char* vs = R"(vs_3_0
dcl_position v0
dcl_position o0
dcl_texcoord o1.xy
dcl_texcoord1 o1.zw
dcl_fog o2.x
mov o0, v0
mov o1, c0
mov o2.x, c1.x
)";
  const char* ps = R"(ps_3_0
dcl_texcoord1 v0.zw
dcl_texcoord v3.xy
dcl_fog v5.x
mov r0, v3
mov r0.zw, v0
add r0.x, r0.x, v5.x
mov oC0, r0
)";
  QuadDraw setup;
  setup.vsFloats = {{0, {1, 2, 3, 4}}, {1, {100, 0, 0, 0}}};
  expectAll(drawPair(vs, ps, setup), {101, 2, 3, 4}, "packed outputs");
}

TEST(ShaderVertexRender, HalfPixelMovesPixelCentresToWholeNumbers) {
  QORIN_REQUIRE_GL();
  // vPos is the whole pixel number; the interpolated position of the full
  // quad at the top-left pixel's centre is that of Direct3D's pixel (0, 0).
  QuadDraw setup;
  setup.width = 4;
  setup.height = 4;
  setup.vertices[{shader::kUsageTexCoord, 0}] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 4, 0, 0}, {4, 4, 0, 0}};
  DrawResult r = drawPair(kPassThroughVs,
                          "ps_3_0\ndcl vPos.xy\ndcl_texcoord v0\nmov r0, v0\nmov r0.zw, vPos.xyxy\nmov oC0, r0\n", setup);
  ASSERT_TRUE(r.ok) << r.error;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Float4& p = r.pixels[y * 4 + x];
      EXPECT_NEAR(p[2], x, 1e-5) << x << "," << y;
      EXPECT_NEAR(p[3], y, 1e-5) << x << "," << y;
      EXPECT_NEAR(p[0], x, 0.02) << x << "," << y;
      EXPECT_NEAR(p[1], y, 0.02) << x << "," << y;
    }
  }
}

TEST(ShaderVertexRender, VFaceIsPositiveForClockwiseTriangles) {
  QORIN_REQUIRE_GL();
  DrawResult r = drawPair(kPassThroughVs, "ps_3_0\ndcl vFace\ncmp oC0, vFace, c1, c2\n",
                          [] {
                            QuadDraw s;
                            s.psFloats = {{1, {1, 1, 1, 1}}, {2, {0, 0, 0, 0}}};
                            return s;
                          }());
  expectAll(r, {1, 1, 1, 1}, "vFace");
}

}  // namespace
}  // namespace qorin::test
