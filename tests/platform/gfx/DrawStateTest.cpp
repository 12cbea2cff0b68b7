// Render states (depth, culling, blending), vertex element types and the
// draw calls' checks.
#include "GfxFixture.h"

namespace qorin::gfx::test {
namespace {

class DrawStateTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    colour_ = pixelShader(kConstantPixelShader);
  }
  HRESULT drawColour(Vector4 colour, float z, bool reversed = false) {
    const float c[4] = {colour.x, colour.y, colour.z, colour.w};
    device()->SetPixelShaderConstantF(0, c, 1);
    Vertex v[4] = {{-1, 1, z, 1, 0, 0, 0, 0}, {1, 1, z, 1, 0, 0, 0, 0}, {-1, -1, z, 1, 0, 0, 0, 0}, {1, -1, z, 1, 0, 0, 0, 0}};
    // Clockwise on screen as given; reversed gives counter-clockwise.
    return drawVertices(colour_.get(), v, 4, reversed ? std::vector<uint16_t>{0, 2, 1, 2, 3, 1}
                                                      : std::vector<uint16_t>{0, 1, 2, 2, 1, 3});
  }
  RefPtr<PixelShader> colour_;
};

const Vector4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

TEST_F(DrawStateTest, DepthTestAndDepthWrite) {
  struct Case {
    const char* name;
    uint32_t zEnable, firstWrites;
    Vector4 expected;
  };
  // Green near (0.2) first, then red far (0.8).
  for (Case c : {Case{"test and write", 1, 1, kGreen}, Case{"no write of the near one", 1, 0, kRed},
                 Case{"no test", 0, 1, kRed}}) {
    SCOPED_TRACE(c.name);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device()->SetRenderState(D3DRS_ZENABLE, c.zEnable);
    device()->SetRenderState(D3DRS_ZWRITEENABLE, c.firstWrites);
    ASSERT_EQ(drawColour(kGreen, 0.2f), D3D_OK);
    device()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    ASSERT_EQ(drawColour(kRed, 0.8f), D3D_OK);
    EXPECT_TRUE(nearColour(readTarget().at(5, 5), c.expected));
  }
  // A depth outside 0..1 is clipped away, as Direct3D clips z < 0.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(drawColour(kGreen, -0.1f), D3D_OK);
  EXPECT_TRUE(nearColour(readTarget().at(5, 5), {0, 0, 0, 1}));
}

TEST_F(DrawStateTest, CullModesFollowDirect3DWinding) {
  struct Case {
    uint32_t cull;
    bool reversed;
    bool drawn;
  };
  for (Case c : {Case{D3DCULL_NONE, false, true}, Case{D3DCULL_NONE, true, true}, Case{D3DCULL_CCW, false, true},
                 Case{D3DCULL_CCW, true, false}, Case{D3DCULL_CW, false, false}, Case{D3DCULL_CW, true, true}}) {
    SCOPED_TRACE(testing::Message() << "cull " << c.cull << (c.reversed ? " counter-clockwise" : " clockwise"));
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device()->SetRenderState(D3DRS_CULLMODE, c.cull);
    ASSERT_EQ(drawColour(kGreen, 0.5f, c.reversed), D3D_OK);
    EXPECT_TRUE(nearColour(readTarget().at(8, 8), c.drawn ? kGreen : kBlue));
  }
  // vFace is positive on the front (clockwise) side, negative on the back.
  device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  RefPtr<PixelShader> face = pixelShader("ps_3_0\ndef c1, 0, 1, 0, 1\ndef c2, 1, 0, 0, 1\n"
                                         "dcl vFace\ncmp oC0, vFace, c1, c2\n");
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "vFace counter-clockwise" : "vFace clockwise");
    colour_ = face;
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(drawColour(kBlue, 0.5f, reversed), D3D_OK);
    EXPECT_TRUE(nearColour(readTarget().at(8, 8), reversed ? kRed : kGreen));
  }
}

TEST_F(DrawStateTest, AlphaBlending) {
  device()->SetRenderState(D3DRS_ZENABLE, 0);
  struct Case {
    const char* name;
    uint32_t enable, src, dest;
    Vector4 expected;
  };
  // Red with alpha 0.25 over blue.
  for (Case c : {Case{"source alpha", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, {0.25f, 0, 0.75f, 1}},
                 Case{"additive", 1, D3DBLEND_ONE, D3DBLEND_ONE, {1, 0, 1, 1}},
                 Case{"off", 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, {1, 0, 0, 1}}}) {
    SCOPED_TRACE(c.name);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
    device()->SetRenderState(D3DRS_SRCBLEND, c.src);
    device()->SetRenderState(D3DRS_DESTBLEND, c.dest);
    ASSERT_EQ(drawColour({1, 0, 0, 0.25f}, 0.5f), D3D_OK);
    EXPECT_TRUE(nearColour(readTarget().at(2, 2), c.expected));
  }
  uint32_t value = 0;
  device()->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, uint32_t(D3DBLEND_SRCALPHA));
}

TEST_F(DrawStateTest, DrawCallsCheckWhatTheyAreGiven) {
  std::vector<uint16_t> indices = {0, 1, 2};
  RefPtr<IndexBuffer> ib = indexBuffer(indices);
  device()->SetIndices(ib.get());
  device()->SetPixelShader(nullptr);
  device()->SetVertexShader(nullptr);
  // No shaders: nothing to draw with.
  EXPECT_EQ(device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(drawColour(kRed, 0.5f), D3D_OK);  // sets shaders and declaration, then unbinds the buffers
  device()->SetIndices(ib.get());
  // Indices past the end of the index buffer.
  EXPECT_EQ(device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->DrawIndexedPrimitive(D3DPRIMITIVETYPE(99), 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  device()->SetIndices(nullptr);
  EXPECT_EQ(device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);

  const float four[16] = {};
  EXPECT_EQ(device()->SetVertexShaderConstantF(254, four, 2), D3D_OK);
  EXPECT_EQ(device()->SetVertexShaderConstantF(255, four, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetPixelShaderConstantF(223, four, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetVertexShaderConstantI(15, reinterpret_cast<const int32_t*>(four), 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetPixelShaderConstantB(16, reinterpret_cast<const int32_t*>(four), 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetTexture(16, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetTexture(D3DVERTEXTEXTURESAMPLER3, nullptr), D3D_OK);
  EXPECT_EQ(device()->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(device()->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->EndScene(), D3D_OK);
  EXPECT_EQ(device()->EndScene(), D3DERR_INVALIDCALL);
}

// Constants set between two draws, however many calls set them, reach
// OpenGL as one upload per register file at the next draw; a pair is linked
// once and reused.
TEST_F(DrawStateTest, ConstantsGoUpOncePerDrawAndPairsLinkOnce) {
  ASSERT_EQ(drawColour(kRed, 0.5f), D3D_OK);  // links the pair, uploads c0
  const DeviceCounters before = device()->counters();
  const float value[4] = {0.5f, 0.25f, 0, 1};
  for (uint32_t r = 0; r < 200; ++r) device()->SetVertexShaderConstantF(r, value, 1);
  for (uint32_t r = 1; r < 100; r += 7) device()->SetPixelShaderConstantF(r, value, 1);
  ASSERT_EQ(drawColour(kGreen, 0.5f), D3D_OK);  // sets ps c0 too: still the pixel block's one upload
  DeviceCounters after = device()->counters();
  EXPECT_EQ(after.draws - before.draws, 1u);
  EXPECT_EQ(after.constantUploads - before.constantUploads, 2u);
  EXPECT_EQ(after.programsLinked, before.programsLinked);
  EXPECT_TRUE(nearColour(readTarget().at(3, 3), kGreen));
  // Nothing changed but the colour: the pixel block alone goes up.
  ASSERT_EQ(drawColour(kGreen, 0.5f), D3D_OK);
  EXPECT_EQ(device()->counters().constantUploads - after.constantUploads, 1u);
}

// What the device holds alive goes back to where it was once the objects
// made on it are released; a linked pair stays in the device's bounded
// program cache for the next shaders made from the same bytecode.
TEST_F(DrawStateTest, LiveObjectsAreCountedUntilReleased) {
  // Shaders an earlier test left bound would go when this one binds its own.
  device()->SetVertexShader(nullptr);
  device()->SetPixelShader(nullptr);
  const LiveObjectCounts start = device()->liveObjects();
  EXPECT_GE(start.surfaces, 1u);  // the back buffer at least
  {
    RefPtr<Texture> texture;
    ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put()), D3D_OK);
    RefPtr<Surface> depth;
    ASSERT_EQ(device()->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, depth.put()), D3D_OK);
    const float corner[3] = {0, 0, 0};
    RefPtr<VertexBuffer> vertices = vertexBuffer(corner, sizeof corner);
    RefPtr<IndexBuffer> indices = indexBuffer({0, 0, 0});
    RefPtr<VertexDeclaration> decl = declaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}});
    RefPtr<PixelShader> ps = pixelShader("ps_2_0\ndef c1, 0, 1, 0, 1\nmov oC0, c1\n");
    ASSERT_EQ(drawRect(ps.get(), 0, 0, 1, 1), D3D_OK);
    const LiveObjectCounts during = device()->liveObjects();
    EXPECT_EQ(during.textures, start.textures + 1);
    EXPECT_EQ(during.surfaces, start.surfaces + 1);
    EXPECT_GE(during.buffers, start.buffers + 2);
    EXPECT_GE(during.declarations, start.declarations + 1);
    EXPECT_GE(during.shaders, start.shaders + 1);
    EXPECT_GE(during.programs, start.programs + 1);
  }
  const LiveObjectCounts after = device()->liveObjects();
  EXPECT_EQ(after.textures, start.textures);
  EXPECT_EQ(after.surfaces, start.surfaces);
  // The fixture keeps its pass-through vertex shader and what it draws with.
  EXPECT_LE(after.programs, start.programs + 1);
}

TEST_F(DrawStateTest, BrokenBytecodeFailsWithATrace) {
  qorin::test::TraceCapture trace;
  const uint32_t garbage[] = {0xFFFE0300, 0x12345678, 0x0000FFFF};
  RefPtr<VertexShader> vs;
  EXPECT_EQ(device()->CreateVertexShader(garbage, vs.put()), D3DERR_INVALIDCALL);
  EXPECT_FALSE(vs);
  RefPtr<PixelShader> ps;
  EXPECT_EQ(device()->CreatePixelShader(std::span<const uint32_t>(), ps.put()), D3DERR_INVALIDCALL);
  // A vertex shader handed to CreatePixelShader.
  std::vector<uint32_t> vsTokens = shader::assembleOrThrow(kPassVertexShader);
  EXPECT_EQ(device()->CreatePixelShader(vsTokens, ps.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(trace.lines().size(), 3u);
}

TEST_F(DrawStateTest, TransformsAreKept) {
  Matrix world;
  world.m[3][0] = 5;
  Matrix view;
  view.m[0][1] = 2;
  ASSERT_EQ(device()->SetTransform(D3DTS_WORLD, &world), D3D_OK);
  ASSERT_EQ(device()->SetTransform(D3DTS_VIEW, &view), D3D_OK);
  Matrix got;
  ASSERT_EQ(device()->GetTransform(D3DTS_WORLD, &got), D3D_OK);
  EXPECT_EQ(got.m[3][0], 5);
  ASSERT_EQ(device()->GetTransform(D3DTS_VIEW, &got), D3D_OK);
  EXPECT_EQ(got.m[0][1], 2);
  ASSERT_EQ(device()->GetTransform(D3DTS_PROJECTION, &got), D3D_OK);
  EXPECT_EQ(got.m[0][0], 1);
  EXPECT_EQ(device()->SetTransform(D3DTRANSFORMSTATETYPE(17), &world), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace qorin::gfx::test
