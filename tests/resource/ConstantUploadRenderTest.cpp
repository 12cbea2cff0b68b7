// A constant whose stored value is shorter than the registers the shader
// asks for: the stored part is uploaded and the rest of the registers are
// zeroed, seen in the colour a shader draws.
#include <cstring>

#include "DeviceFixture.h"
#include "platform/shader/ShaderAssembler.h"
#include "tools/resource/ShpkWriter.h"

namespace qorin::test {
namespace {

constexpr uint32_t kTintId = 0x51515151;

TEST_F(DeviceTest, ShortStoredValueUploadsItsPartAndZeros) {
  tools::ShpkDef def;
  def.vertexShaders.push_back({shader::assembleOrThrow("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n"), {}, {}});
  // Two registers asked for; the colour is their sum.
  def.pixelShaders.push_back(
      {shader::assembleOrThrow("ps_3_0\nadd oC0, c0, c1\n"), {{"g_Tint", kTintId, 0, 2}}, {}});
  def.nodes.push_back({});
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(def));

  const float ones[4] = {1, 1, 1, 1};
  device->SetPixelShaderConstantF(1, ones, 1);  // what an earlier draw left in c1
  const float tint[4] = {0.25f, 0.5f, 0.75f, 1};
  setShaderConstant("g_Tint", kTintId, tint, 1);

  pack.selectVertexShader(0);
  pack.selectPixelShader(0);
  pack.uploadPixelConstants(-1);

  const float quad[4][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
  gfx::RefPtr<gfx::VertexBuffer> vb;
  ASSERT_EQ(device->CreateVertexBuffer(sizeof(quad), 0, 0, gfx::D3DPOOL_DEFAULT, vb.put(), nullptr), gfx::D3D_OK);
  void* bits = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &bits, 0), gfx::D3D_OK);
  std::memcpy(bits, quad, sizeof(quad));
  vb->Unlock();
  const gfx::D3DVERTEXELEMENT9 elements[] = {{0, 0, gfx::D3DDECLTYPE_FLOAT4, 0, gfx::D3DDECLUSAGE_POSITION, 0},
                                             gfx::D3DDECL_END};
  gfx::RefPtr<gfx::VertexDeclaration> decl;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, decl.put()), gfx::D3D_OK);
  device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  device->SetVertexDeclaration(decl.get());
  device->SetStreamSource(0, vb.get(), 0, 16);
  device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2), gfx::D3D_OK);
  device->SetStreamSource(0, nullptr, 0, 0);

  const gfx::D3DCOLOR got = backBuffer().argb(kSize / 2, kSize / 2);
  EXPECT_NEAR(int(got >> 16 & 0xFF), 64, 2) << std::hex << got;
  EXPECT_NEAR(int(got >> 8 & 0xFF), 128, 2) << std::hex << got;
  EXPECT_NEAR(int(got & 0xFF), 191, 2) << std::hex << got;
}

}  // namespace
}  // namespace qorin::test
