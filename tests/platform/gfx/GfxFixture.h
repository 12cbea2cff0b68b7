#pragma once
// A small headless device per test suite and the pieces most tests draw
// with: assembled shaders, vertex buffers from plain structs, a quad.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/gfx/Device.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderDisassembler.h"

namespace qorin::gfx::test {

// Target size of the tests: small, so llvmpipe stays quick.
constexpr uint32_t kSize = 16;

class GfxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    device_ = createHeadlessDevice(kSize, kSize, &error).detach();
    ASSERT_NE(device_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    if (device_) device_->Release();
    device_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(device_, nullptr);
    // Every test starts from the device's defaults that the tests touch.
    RefPtr<Surface> back;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, 0, back.put()), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, back.get()), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    for (uint32_t s = 0; s < 16; ++s) device_->SetTexture(s, nullptr);
    // A new depth surface holds no defined values (Mesa starts it at 0, which
    // fails every depth test): each test starts from cleared targets.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
  }

  Device* device() { return device_; }

  // Shaders from assembly; each also checks that its disassembly assembles
  // back to the same tokens.
  static std::vector<uint32_t> assembleChecked(const std::string& text) {
    std::vector<uint32_t> tokens = shader::assembleOrThrow(text);
    std::string listing, error;
    EXPECT_TRUE(shader::disassembleTokens(tokens, listing, error)) << error;
    EXPECT_EQ(shader::assembleOrThrow(listing), tokens) << listing;
    return tokens;
  }
  RefPtr<VertexShader> vertexShader(const std::string& text) {
    std::vector<uint32_t> tokens = assembleChecked(text);
    RefPtr<VertexShader> shader;
    EXPECT_EQ(device_->CreateVertexShader(tokens, shader.put()), D3D_OK) << text;
    return shader;
  }
  RefPtr<PixelShader> pixelShader(const std::string& text) {
    std::vector<uint32_t> tokens = assembleChecked(text);
    RefPtr<PixelShader> shader;
    EXPECT_EQ(device_->CreatePixelShader(tokens, shader.put()), D3D_OK) << text;
    return shader;
  }
  RefPtr<VertexBuffer> vertexBuffer(const void* data, uint32_t size) {
    RefPtr<VertexBuffer> buffer;
    EXPECT_EQ(device_->CreateVertexBuffer(size, 0, 0, D3DPOOL_DEFAULT, buffer.put()), D3D_OK);
    void* bits = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bits, 0), D3D_OK);
    std::memcpy(bits, data, size);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }
  RefPtr<IndexBuffer> indexBuffer(const std::vector<uint16_t>& indices) {
    RefPtr<IndexBuffer> buffer;
    uint32_t size = uint32_t(indices.size() * 2);
    EXPECT_EQ(device_->CreateIndexBuffer(size, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, buffer.put()), D3D_OK);
    void* bits = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bits, 0), D3D_OK);
    std::memcpy(bits, indices.data(), size);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }
  RefPtr<VertexDeclaration> declaration(std::vector<D3DVERTEXELEMENT9> elements) {
    elements.push_back(D3DDECL_END);
    RefPtr<VertexDeclaration> decl;
    EXPECT_EQ(device_->CreateVertexDeclaration(elements.data(), decl.put()), D3D_OK);
    return decl;
  }

  // A vertex with a clip-space position and a float4 texture coordinate.
  struct Vertex {
    float x, y, z, w;
    float u, v, s, t;
  };
  // Draws the rectangle (x0, y0)-(x1, y1) in clip space at depth z, with
  // texture coordinates (0,0) at the top left and (1,1) at the bottom right
  // (s, t given for every corner), through the pass-through vertex shader.
  HRESULT drawRect(PixelShader* ps, float x0, float y0, float x1, float y1, float z = 0.5f, float s = 0.0f,
                   float t = 0.0f) {
    Vertex vertices[4] = {{x0, y0, z, 1, 0, 0, s, t},
                          {x1, y0, z, 1, 1, 0, s, t},
                          {x0, y1, z, 1, 0, 1, s, t},
                          {x1, y1, z, 1, 1, 1, s, t}};
    return drawVertices(ps, vertices, 4, {0, 1, 2, 2, 1, 3});
  }
  HRESULT drawVertices(PixelShader* ps, const Vertex* vertices, uint32_t count, const std::vector<uint16_t>& idx) {
    if (!passVs_) passVs_ = vertexShader(kPassVertexShader);
    if (!passDecl_) {
      passDecl_ = declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                               {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0}});
    }
    RefPtr<VertexBuffer> vb = vertexBuffer(vertices, count * sizeof(Vertex));
    RefPtr<IndexBuffer> ib = indexBuffer(idx);
    device_->SetVertexShader(passVs_.get());
    device_->SetPixelShader(ps);
    device_->SetVertexDeclaration(passDecl_.get());
    device_->SetStreamSource(0, vb.get(), 0, sizeof(Vertex));
    device_->SetIndices(ib.get());
    HRESULT hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, count, 0, uint32_t(idx.size() / 3));
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    return hr;
  }

  PixelImage readTarget() {
    RefPtr<Surface> target;
    EXPECT_EQ(device_->GetRenderTarget(0, target.put()), D3D_OK);
    PixelImage image;
    EXPECT_EQ(device_->ReadSurfacePixels(target.get(), image), D3D_OK);
    return image;
  }

  static constexpr const char* kPassVertexShader =
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_texcoord v1\n"
      "dcl_position o0\n"
      "dcl_texcoord o1\n"
      "mov o0, v0\n"
      "mov o1, v1\n";
  // Colour from c0.
  static constexpr const char* kConstantPixelShader =
      "ps_3_0\n"
      "mov oC0, c0\n";
  // Sample s0 at the texture coordinate.
  static constexpr const char* kTexturePixelShader =
      "ps_3_0\n"
      "dcl_texcoord v0\n"
      "dcl_2d s0\n"
      "texld r0, v0, s0\n"
      "mov oC0, r0\n";

 private:
  static inline Device* device_ = nullptr;
  RefPtr<VertexShader> passVs_;
  RefPtr<VertexDeclaration> passDecl_;
};

inline ::testing::AssertionResult nearColour(const Vector4& got, const Vector4& want, float tolerance = 1.5f / 255) {
  if (std::abs(got.x - want.x) <= tolerance && std::abs(got.y - want.y) <= tolerance &&
      std::abs(got.z - want.z) <= tolerance && std::abs(got.w - want.w) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                       << ") want (" << want.x << ", " << want.y << ", " << want.z << ", " << want.w
                                       << ")";
}

}  // namespace qorin::gfx::test
