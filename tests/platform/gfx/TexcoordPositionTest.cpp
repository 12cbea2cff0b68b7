// Drawing into texture space: with SetTexcoordPosition the vertices land
// where their texture coordinates say, whatever the vertex shader computes
// for the position, and everything else the shaders compute stays theirs.
#include "GfxFixture.h"

namespace qorin::gfx::test {
namespace {

class TexcoordPositionTest : public GfxTest {
 protected:
  void TearDown() override { device()->SetTexcoordPosition(-1); }

  // Half the target's texels: the triangle (0, 0), (1, 0), (0, 1) of texture
  // space. Its clip-space position is a small triangle at the bottom right,
  // which is where it lands without texture-space drawing.
  HRESULT drawHalf(PixelShader* ps) {
    const Vertex v[3] = {{0.5f, -0.5f, 0.5f, 1, 0, 0, 0, 1},
                         {1.0f, -0.5f, 0.5f, 1, 1, 0, 0, 1},
                         {0.5f, -1.0f, 0.5f, 1, 0, 1, 0, 1}};
    return drawVertices(ps, v, 3, {0, 1, 2});
  }

  // A texel's centre in texture space.
  static float centre(uint32_t i) { return (float(i) + 0.5f) / float(kSize); }
};

// The pixel shader writes the interpolated texture coordinate, so each
// covered texel must hold its own centre's (u, v): both where it is and
// what the shader saw there are checked.
TEST_F(TexcoordPositionTest, TexelsHoldTheTriangleWhereItsTexcoordsSay) {
  RefPtr<PixelShader> uv = pixelShader("ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n");
  ASSERT_EQ(device()->SetTexcoordPosition(0), D3D_OK);
  ASSERT_EQ(drawHalf(uv.get()), D3D_OK);
  const PixelImage image = readTarget();
  int covered = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
      if (x + y == kSize - 1) continue;  // centre on the long edge: either side's rule
      if (x + y < kSize - 1) {
        EXPECT_TRUE(nearColour(image.at(x, y), {centre(x), centre(y), 0, 1}));
        ++covered;
      } else {
        EXPECT_TRUE(nearColour(image.at(x, y), {0, 0, 0, 1}));
      }
    }
  }
  EXPECT_EQ(covered, int(kSize * (kSize - 1) / 2));

  // Off again: the same draw is where the vertex shader puts it (the bottom
  // right quarter's lower left half), with a program of its own.
  ASSERT_EQ(device()->SetTexcoordPosition(-1), D3D_OK);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(drawHalf(uv.get()), D3D_OK);
  const PixelImage back = readTarget();
  EXPECT_TRUE(nearColour(back.at(2, 2), {0, 0, 0, 1}));
  EXPECT_FALSE(nearColour(back.at(12, 13), {0, 0, 0, 1}));
}

// A texture coordinate the vertex shader does not read is fed to the
// placement all the same: here TEXCOORD1 overlaps the (s, t) of every vertex
// and sends the whole triangle to one corner texel's neighbourhood.
TEST_F(TexcoordPositionTest, ASetTheShaderDoesNotReadIsBoundForThePlacement) {
  RefPtr<PixelShader> white = pixelShader("ps_3_0\ndef c1, 1, 1, 1, 1\nmov oC0, c1\n");
  RefPtr<VertexDeclaration> decl = declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                                {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                                {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1}});
  // (s, t) of the three corners: a right triangle over texels x >= 8, y < 8
  // (the top right quarter), left below its diagonal.
  const Vertex v[3] = {{-1, 1, 0.5f, 1, 0, 0, 0.5f, 0.0f},
                       {-1, 1, 0.5f, 1, 0, 0, 1.0f, 0.0f},
                       {-1, 1, 0.5f, 1, 0, 0, 1.0f, 0.5f}};
  RefPtr<VertexShader> vs = vertexShader(kPassVertexShader);
  RefPtr<VertexBuffer> vb = vertexBuffer(v, sizeof v);
  RefPtr<IndexBuffer> ib = indexBuffer({0, 1, 2});
  ASSERT_EQ(device()->SetTexcoordPosition(1), D3D_OK);
  device()->SetVertexShader(vs.get());
  device()->SetPixelShader(white.get());
  device()->SetVertexDeclaration(decl.get());
  device()->SetStreamSource(0, vb.get(), 0, sizeof(Vertex));
  device()->SetIndices(ib.get());
  ASSERT_EQ(device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
  device()->SetStreamSource(0, nullptr, 0, 0);
  device()->SetIndices(nullptr);
  const PixelImage image = readTarget();
  EXPECT_TRUE(nearColour(image.at(15, 0), {1, 1, 1, 1}));   // the right angle
  EXPECT_TRUE(nearColour(image.at(14, 5), {1, 1, 1, 1}));
  EXPECT_TRUE(nearColour(image.at(9, 2), {0, 0, 0, 1}));    // above the diagonal
  EXPECT_TRUE(nearColour(image.at(3, 3), {0, 0, 0, 1}));    // the other quarters
  EXPECT_TRUE(nearColour(image.at(12, 12), {0, 0, 0, 1}));
}

TEST_F(TexcoordPositionTest, UsageIndexOutOfRangeIsRefused) {
  EXPECT_EQ(device()->SetTexcoordPosition(16), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetTexcoordPosition(-2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetTexcoordPosition(-1), D3D_OK);
}

}  // namespace
}  // namespace qorin::gfx::test
