// What the device draws where a shader pair or its bindings leave a value
// unset, against what Direct3D 9 gives: outputs the vertex shader does not
// write, textures of another type than their sampler's dcl, samplers with no
// texture, constants never set, vertex elements with fewer components.
#include "GfxFixture.h"

namespace qorin::gfx::test {
namespace {

enum class Bound { Nothing, Flat, Volume };

struct DefaultCase {
  const char* name;
  const char* vs;
  const char* ps;
  Bound texture;                  // on the stage of the sampler the shaders declare
  Vector4 expected;
  uint8_t texcoordType = D3DDECLTYPE_FLOAT4;  // of the declaration's TEXCOORD0
};

// The 2D texture: four texels, top-right (0.25, 0.5, 0.75, 1).
const Vector4 kFlatTopRight = {64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1};
// The volume: two slices, the back one (0.75, 0.25, 0.125, 0.5).
const Vector4 kVolumeBack = {192 / 255.0f, 64 / 255.0f, 32 / 255.0f, 128 / 255.0f};
const Vector4 kWhite = {1, 1, 1, 1};
const Vector4 kUnwritten = {0, 0, 0, 1};

// The two shader models link differently (2.x by register, 3.0 by semantic),
// so every rule is drawn through both. c0 = (0.25, 0.5, 0.75, 0.125), set by
// the test for both stages; the sample coordinate (0.75, 0.25, 0.75) picks
// the top-right texel of the 2D texture and the back slice of the volume.
const std::vector<DefaultCase>& defaultCases() {
  static const std::vector<DefaultCase> cases = {
      // A colour the vertex shader never writes: opaque white (measured on
      // Windows' drivers for oD0; COLOR1 and ps_3_0's colours follow it).
      {"vs_2_0 without oD0, ps_2_0 reads v0", "vs_2_0\ndcl_position v0\nmov oPos, v0\n",
       "ps_2_0\ndcl v0\nmov oC0, v0\n", Bound::Nothing, kWhite},
      {"vs_2_0 without oD1, ps_2_0 reads v1 (specular)", "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oD0, c0\n",
       "ps_2_0\ndcl v1\nmov oC0, v1\n", Bound::Nothing, kWhite},
      {"vs_3_0 without COLOR0, ps_3_0 reads it", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndcl_color v0\nmov oC0, v0\n", Bound::Nothing, kWhite},
      {"vs_3_0 declares COLOR1 but never writes it",
       "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color1 o3\nmov o0, v0\n",
       "ps_3_0\ndcl_color1 v2\nmov oC0, v2\n", Bound::Nothing, kWhite},
      // A colour written in part: the rest from (0, 0, 0, 1), the "partial"
      // default of Direct3D's pixel shader input registers.
      {"vs_2_0 writes oD0.xy", "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oD0.xy, c0\n",
       "ps_2_0\ndcl v0\nmov oC0, v0\n", Bound::Nothing, {0.25f, 0.5f, 0, 1}},
      {"vs_3_0 writes COLOR0.xy", "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color o1\nmov o0, v0\nmov o1.xy, c0\n",
       "ps_3_0\ndcl_color v0\nmov oC0, v0\n", Bound::Nothing, {0.25f, 0.5f, 0, 1}},
      // Texture coordinates: never written (0, 0, 0, 1), written in part the
      // rest from it (most drivers; a few give w 0).
      {"vs_2_0 without oT2, ps_2_0 reads t2", "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oT0, c0\n",
       "ps_2_0\ndcl t2\nmov oC0, t2\n", Bound::Nothing, kUnwritten},
      {"vs_2_0 writes oT0.xy", "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oT0.xy, c0\n",
       "ps_2_0\ndcl t0\nmov oC0, t0\n", Bound::Nothing, {0.25f, 0.5f, 0, 1}},
      {"vs_3_0 without TEXCOORD3, ps_3_0 reads it", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndcl_texcoord3 v4\nmov oC0, v4\n", Bound::Nothing, kUnwritten},
      {"vs_3_0 writes TEXCOORD0.xy of a whole register",
       "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord o1\nmov o0, v0\nmov o1.xy, c0\n",
       "ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n", Bound::Nothing, {0.25f, 0.5f, 0, 1}},
      // Fog reaches only ps_3_0.
      {"vs_3_0 without FOG, ps_3_0 reads it", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndcl_fog v1\nmov oC0, v1\n", Bound::Nothing, kUnwritten},
      {"vs_3_0 writes FOG.x", "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_fog o5\nmov o0, v0\nmov o5.x, c0.y\n",
       "ps_3_0\ndcl_fog v1\nmov oC0, v1\n", Bound::Nothing, {0.5f, 0, 0, 1}},
      // A texture of another type than the dcl: sampled as what it is (most
      // drivers; a few read zero).
      {"ps_2_0 dcl_volume with a 2D texture", "vs_2_0\ndcl_position v0\nmov oPos, v0\n",
       "ps_2_0\ndef c1, 0.75, 0.25, 0.75, 0\ndcl_volume s0\nmov r0, c1\ntexld r0, r0, s0\nmov oC0, r0\n", Bound::Flat, kFlatTopRight},
      {"ps_2_0 dcl_2d with a volume", "vs_2_0\ndcl_position v0\nmov oPos, v0\n",
       "ps_2_0\ndef c1, 0.75, 0.25, 0.75, 0\ndcl_2d s0\nmov r0, c1\ntexld r0, r0, s0\nmov oC0, r0\n", Bound::Volume, kVolumeBack},
      {"ps_3_0 dcl_volume with a 2D texture", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndef c1, 0.75, 0.25, 0.75, 0\ndcl_volume s0\nmov r0, c1\ntexld oC0, r0, s0\n", Bound::Flat, kFlatTopRight},
      {"ps_3_0 dcl_2d with a volume", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndef c1, 0.75, 0.25, 0.75, 0\ndcl_2d s0\nmov r0, c1\ntexld oC0, r0, s0\n", Bound::Volume, kVolumeBack},
      {"vs_3_0 dcl_2d with a volume (vertex texture)",
       "vs_3_0\ndef c10, 0.75, 0.25, 0.75, 0\ndcl_position v0\ndcl_position o0\ndcl_color o1\ndcl_2d s0\n"
       "mov o0, v0\nmov r0, c10\ntexldl o1, r0, s0\n",
       "ps_3_0\ndcl_color v0\nmov oC0, v0\n", Bound::Volume, kVolumeBack},
      // A sampler with no texture reads (0, 0, 0, 1), as on Direct3D 9.
      {"ps_2_0 dcl_2d with no texture", "vs_2_0\ndcl_position v0\nmov oPos, v0\n",
       "ps_2_0\ndcl_2d s0\nmov r0, c0\ntexld r0, r0, s0\nmov oC0, r0\n", Bound::Nothing, kUnwritten},
      {"ps_3_0 dcl_volume with no texture", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndcl_volume s0\nmov r0, c0\ntexld oC0, r0, s0\n", Bound::Nothing, kUnwritten},
      // Constants never set: floats and integers 0, booleans false (the
      // defaults of Direct3D's register tables).
      {"ps_2_0 reads a float constant never set", "vs_2_0\ndcl_position v0\nmov oPos, v0\n",
       "ps_2_0\nadd r0, c0, c20\nmov oC0, r0\n", Bound::Nothing, {0.25f, 0.5f, 0.75f, 0.125f}},
      {"vs_2_0 reads a float constant never set", "vs_2_0\ndcl_position v0\nmov oPos, v0\nadd oT0, c0, c20\n",
       "ps_2_0\ndcl t0\nmov oC0, t0\n", Bound::Nothing, {0.25f, 0.5f, 0.75f, 0.125f}},
      {"ps_3_0 integer and boolean constants never set", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
       "ps_3_0\ndef c30, 1, 1, 1, 1\nmov r0, c0\nrep i2\nadd r0, r0, c30\nendrep\nif b3\nadd r0, r0, c30\nendif\n"
       "mov oC0, r0\n",
       Bound::Nothing, {0.25f, 0.5f, 0.75f, 0.125f}},
      // A vertex element with fewer components than the register: the rest
      // from (0, 0, 0, 1), the vertex input registers' documented default.
      {"vs_3_0 reads a FLOAT2 texture coordinate as four",
       "vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_position o0\ndcl_texcoord o1\nmov o0, v0\nmov o1, v1\n",
       "ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n", Bound::Nothing, {0.25f, 0.5f, 0, 1}, D3DDECLTYPE_FLOAT2},
  };
  return cases;
}

class Direct3DDefaultsTest : public GfxTest {
 protected:
  RefPtr<Texture> flatTexture() {
    RefPtr<Texture> texture;
    EXPECT_EQ(device()->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put()),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Bytes B, G, R, A: black, then (0.25, 0.5, 0.75, 1) top right, black below.
    const uint8_t rows[2][8] = {{0, 0, 0, 255, 192, 128, 64, 255}, {0, 0, 0, 255, 0, 0, 0, 255}};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, rows[y], 8);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }
  RefPtr<VolumeTexture> volumeTexture() {
    RefPtr<VolumeTexture> volume;
    EXPECT_EQ(device()->CreateVolumeTexture(2, 2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            volume.put()),
              D3D_OK);
    D3DLOCKED_BOX box;
    EXPECT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Front slice black, back slice (0.75, 0.25, 0.125, 0.5) throughout.
    const uint8_t slices[2][4] = {{0, 0, 0, 255}, {32, 64, 192, 128}};
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
          std::memcpy(static_cast<uint8_t*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch + x * 4, slices[z], 4);
    EXPECT_EQ(volume->UnlockBox(0), D3D_OK);
    return volume;
  }

  // Draws the pair over a 4 x 4 float target (values arrive unclamped, with
  // their alpha) and gives an inner pixel.
  Vector4 draw(VertexShader* vs, PixelShader* ps, Bound texture, uint8_t texcoordType = D3DDECLTYPE_FLOAT4) {
    RefPtr<VertexDeclaration> decl = declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                                  {0, 16, texcoordType, 0, D3DDECLUSAGE_TEXCOORD, 0}});
    const float tc[4] = {0.25f, 0.5f, 0.75f, 0.125f};
    Vertex vertices[4] = {{-1, 1, 0.5f, 1, tc[0], tc[1], tc[2], tc[3]},
                          {1, 1, 0.5f, 1, tc[0], tc[1], tc[2], tc[3]},
                          {-1, -1, 0.5f, 1, tc[0], tc[1], tc[2], tc[3]},
                          {1, -1, 0.5f, 1, tc[0], tc[1], tc[2], tc[3]}};
    RefPtr<VertexBuffer> vb = vertexBuffer(vertices, sizeof vertices);

    RefPtr<Texture> target;
    EXPECT_EQ(device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                      target.put()),
              D3D_OK);
    RefPtr<Surface> back, level;
    device()->GetRenderTarget(0, back.put());
    target->GetSurfaceLevel(0, level.put());
    device()->SetRenderTarget(0, level.get());
    device()->SetRenderState(D3DRS_ZENABLE, 0);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x20406080, 1.0f, 0);

    RefPtr<Texture> flat;
    RefPtr<VolumeTexture> volume;
    BaseTexture* bound = nullptr;
    if (texture == Bound::Flat) bound = (flat = flatTexture()).get();
    if (texture == Bound::Volume) bound = (volume = volumeTexture()).get();
    device()->SetTexture(0, bound);
    device()->SetTexture(D3DVERTEXTEXTURESAMPLER0, bound);
    const float c0[4] = {0.25f, 0.5f, 0.75f, 0.125f};
    device()->SetVertexShaderConstantF(0, c0, 1);
    device()->SetPixelShaderConstantF(0, c0, 1);

    device()->SetVertexShader(vs);
    device()->SetPixelShader(ps);
    device()->SetVertexDeclaration(decl.get());
    device()->SetStreamSource(0, vb.get(), 0, sizeof(Vertex));
    EXPECT_EQ(device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device()->SetStreamSource(0, nullptr, 0, 0);
    device()->SetTexture(0, nullptr);
    device()->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr);

    PixelImage image;
    device()->ReadSurfacePixels(level.get(), image);
    device()->SetRenderTarget(0, back.get());
    return image.at(2, 1);
  }
};

TEST_F(Direct3DDefaultsTest, UnsetValuesDrawAsDirect3D9Does) {
  for (const DefaultCase& c : defaultCases()) {
    SCOPED_TRACE(c.name);
    RefPtr<VertexShader> vs = vertexShader(c.vs);
    RefPtr<PixelShader> ps = pixelShader(c.ps);
    EXPECT_TRUE(nearColour(draw(vs.get(), ps.get(), c.texture, c.texcoordType), c.expected));
  }
}

// The program linked for a texture of another type than the dcl is one of
// its own, kept for the next draw; binding a texture of the declared type
// again, or none, samples through the dcl's program.
TEST_F(Direct3DDefaultsTest, SamplerTypeFollowsTheTextureFromDrawToDraw) {
  RefPtr<VertexShader> vs = vertexShader("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n");
  // Bytecode of its own (c2 is never read): the device links programs once
  // per bytecode, and the case above draws the same shader.
  RefPtr<PixelShader> ps =
      pixelShader("ps_3_0\ndef c1, 0.75, 0.25, 0.75, 0\ndef c2, 0, 0, 0, 0\ndcl_volume s0\nmov r0, c1\ntexld oC0, r0, s0\n");
  uint64_t linkedBefore = device()->counters().programsLinked;
  for (Bound texture : {Bound::Volume, Bound::Flat, Bound::Volume, Bound::Nothing, Bound::Flat}) {
    SCOPED_TRACE(int(texture));
    const Vector4 expected = texture == Bound::Flat ? kFlatTopRight : texture == Bound::Volume ? kVolumeBack : kUnwritten;
    EXPECT_TRUE(nearColour(draw(vs.get(), ps.get(), texture), expected));
  }
  EXPECT_EQ(device()->counters().programsLinked - linkedBefore, 2u);
}

}  // namespace
}  // namespace qorin::gfx::test
