// The device headless (Mesa's llvmpipe here): the first use of a large shader
// pair (translation, OpenGL compile and link, one draw) and frames of 100
// meshes of 5,000 triangles each with a cached pair and per-mesh constants.
// The device gathers every constant set between two draws into one upload
// per constant block, so setting the registers one by one costs about the
// same as setting them in one call (the by_register variants).
//
// Mesa keeps compiled programs in its on-disk shader cache, so after the
// first run the first use measures translation and a cache hit; run with
// MESA_SHADER_CACHE_DISABLE=true to measure a cold OpenGL compile and link.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LargeShaders.h"
#include "platform/gfx/Device.h"
#include "platform/shader/ShaderAssembler.h"

namespace {

using namespace qorin;
using namespace qorin::gfx;

constexpr int kGrid = 51;  // 51 x 51 vertices: 50 x 50 quads, 5,000 triangles
constexpr uint32_t kTriangles = (kGrid - 1) * (kGrid - 1) * 2;
constexpr int kMeshes = 100;
constexpr int kBones = 16;

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t weights[4];
  uint8_t indices[4];
  uint32_t colour;
};

struct Scene {
  RefPtr<Device> device;
  std::string error;
  std::vector<uint32_t> vsTokens, psTokens;
  RefPtr<VertexShader> vs, lightVs;
  RefPtr<PixelShader> ps, lightPs;
  RefPtr<VertexDeclaration> declaration;
  RefPtr<VertexBuffer> vertices;
  RefPtr<IndexBuffer> indices;
  RefPtr<Texture> textures[3];

  Scene() {
    device = createHeadlessDevice(1024, 1024, &error);
    if (!device) return;
    vsTokens = shader::assembleOrThrow(bench::largeVertexShader());
    psTokens = shader::assembleOrThrow(bench::largePixelShader());
    if (FAILED(device->CreateVertexShader(vsTokens, vs.put())) ||
        FAILED(device->CreatePixelShader(psTokens, ps.put()))) {
      error = "the large shader pair was not created";
      device = {};
      return;
    }
    // The light pair: the same skinning and placement, a flat colour.
    device->CreateVertexShader(shader::assembleOrThrow(R"(vs_3_0
def c200, 3, 1, 0, 0
dcl_position v0
dcl_blendweight v3
dcl_blendindices v4
dcl_position o0
mul r0.x, v4.x, c200.x
mova a0.x, r0.x
dp4 r4.x, v0, c0[a0.x]
dp4 r4.y, v0, c1[a0.x]
dp4 r4.z, v0, c2[a0.x]
mov r4.w, c200.y
m4x4 o0, r4, c192
)"),
                               lightVs.put());
    device->CreatePixelShader(shader::assembleOrThrow("ps_3_0\nmov oC0, c10\n"), lightPs.put());
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_UBYTE4N, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 36, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
        {0, 40, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END,
    };
    device->CreateVertexDeclaration(elements, declaration.put());

    std::vector<Vertex> grid;
    for (int y = 0; y < kGrid; ++y) {
      for (int x = 0; x < kGrid; ++x) {
        Vertex v{};
        float fx = float(x) / (kGrid - 1), fy = float(y) / (kGrid - 1);
        v.position[0] = fx;
        v.position[1] = -fy;
        v.position[2] = 0.5f;
        v.normal[2] = -1;
        v.uv[0] = fx;
        v.uv[1] = fy;
        v.weights[0] = 255;
        v.indices[0] = uint8_t((x + y) % kBones);
        v.colour = 0xFFFFFFFF;
        grid.push_back(v);
      }
    }
    std::vector<uint16_t> list;
    for (int y = 0; y + 1 < kGrid; ++y) {
      for (int x = 0; x + 1 < kGrid; ++x) {
        uint16_t a = uint16_t(y * kGrid + x), b = uint16_t(a + 1), c = uint16_t(a + kGrid), d = uint16_t(c + 1);
        list.insert(list.end(), {a, b, c, c, b, d});
      }
    }
    fill(vertices, grid.data(), uint32_t(grid.size() * sizeof(Vertex)));
    device->CreateIndexBuffer(uint32_t(list.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, indices.put());
    void* bits = nullptr;
    indices->Lock(0, 0, &bits, 0);
    std::memcpy(bits, list.data(), list.size() * 2);
    indices->Unlock();

    for (RefPtr<Texture>& texture : textures) {
      device->CreateTexture(256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put());
      D3DLOCKED_RECT rect;
      texture->LockRect(0, &rect, nullptr, 0);
      for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.pBits) + y * rect.Pitch);
        for (int x = 0; x < 256; ++x) row[x] = 0xFF000000u | uint32_t(x << 16) | uint32_t(y << 8) | uint32_t(x ^ y);
      }
      texture->UnlockRect(0);
    }
  }

  void fill(RefPtr<VertexBuffer>& buffer, const void* data, uint32_t size) {
    device->CreateVertexBuffer(size, 0, 0, D3DPOOL_DEFAULT, buffer.put());
    void* bits = nullptr;
    buffer->Lock(0, 0, &bits, 0);
    std::memcpy(bits, data, size);
    buffer->Unlock();
  }

  void bindMesh() {
    device->SetVertexDeclaration(declaration.get());
    device->SetStreamSource(0, vertices.get(), 0, sizeof(Vertex));
    device->SetIndices(indices.get());
    for (uint32_t s = 0; s < 3; ++s) device->SetTexture(s, textures[s].get());
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Per-mesh constants: bone rows (c0 to c47), the placement (c192 to c195),
// the pixel shader's light colours (c10 to c49).
struct MeshConstants {
  float bones[kBones * 3][4];
  float placement[4][4];
  float lights[40][4];
};

MeshConstants meshConstants(int mesh) {
  MeshConstants m{};
  for (int b = 0; b < kBones; ++b) {
    m.bones[3 * b + 0][0] = 1;
    m.bones[3 * b + 1][1] = 1;
    m.bones[3 * b + 2][2] = 1;
    m.bones[3 * b + 0][3] = 0.001f * float(b);
  }
  // Ten by ten tiles over the target; rows of the matrix are applied as
  // dot products (m4x4), so each row is one output component.
  float x0 = -1.0f + 0.2f * float(mesh % 10), y0 = 1.0f - 0.2f * float(mesh / 10);
  float placement[4][4] = {{0.2f, 0, 0, x0}, {0, 0.2f, 0, y0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::memcpy(m.placement, placement, sizeof placement);
  for (int i = 0; i < 40; ++i) {
    m.lights[i][0] = 0.01f * float(i);
    m.lights[i][1] = 0.02f;
    m.lights[i][2] = 0.5f;
    m.lights[i][3] = 1;
  }
  return m;
}

void BM_FirstUseOfLargeShaderPair(benchmark::State& state) {
  Scene& s = scene();
  if (!s.device) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  s.bindMesh();
  for (auto _ : state) {
    RefPtr<VertexShader> vs;
    RefPtr<PixelShader> ps;
    s.device->CreateVertexShader(s.vsTokens, vs.put());
    s.device->CreatePixelShader(s.psTokens, ps.put());
    s.device->SetVertexShader(vs.get());
    s.device->SetPixelShader(ps.get());
    if (FAILED(s.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kGrid * kGrid, 0, 1))) {
      state.SkipWithError("draw failed");
      break;
    }
    s.device->Present();
    s.device->SetVertexShader(nullptr);
    s.device->SetPixelShader(nullptr);
  }
}
BENCHMARK(BM_FirstUseOfLargeShaderPair)->Unit(benchmark::kMillisecond);

// First argument 0: each mesh's constants in three calls; 1: register by
// register. Second argument 1: the large pair; 0: the light pair.
void BM_Frame100Meshes(benchmark::State& state) {
  Scene& s = scene();
  if (!s.device) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  bool byRegister = state.range(0) == 1;
  std::vector<MeshConstants> constants;
  for (int m = 0; m < kMeshes; ++m) constants.push_back(meshConstants(m));
  s.bindMesh();
  const bool large = state.range(1) == 1;
  s.device->SetVertexShader(large ? s.vs.get() : s.lightVs.get());
  s.device->SetPixelShader(large ? s.ps.get() : s.lightPs.get());
  s.device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  const DeviceCounters before = s.device->counters();
  for (auto _ : state) {
    s.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    s.device->BeginScene();
    for (const MeshConstants& m : constants) {
      if (byRegister) {
        for (uint32_t r = 0; r < kBones * 3; ++r) s.device->SetVertexShaderConstantF(r, m.bones[r], 1);
        for (uint32_t r = 0; r < 4; ++r) s.device->SetVertexShaderConstantF(192 + r, m.placement[r], 1);
        for (uint32_t r = 0; r < 40; ++r) s.device->SetPixelShaderConstantF(10 + r, m.lights[r], 1);
      } else {
        s.device->SetVertexShaderConstantF(0, &m.bones[0][0], kBones * 3);
        s.device->SetVertexShaderConstantF(192, &m.placement[0][0], 4);
        s.device->SetPixelShaderConstantF(10, &m.lights[0][0], 40);
      }
      if (FAILED(s.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kGrid * kGrid, 0, kTriangles))) {
        state.SkipWithError("draw failed");
        return;
      }
    }
    s.device->EndScene();
    s.device->Present();
  }
  const DeviceCounters& after = s.device->counters();
  state.counters["uploads_per_draw"] =
      double(after.constantUploads - before.constantUploads) / double(std::max<uint64_t>(1, after.draws - before.draws));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = double(kMeshes) * kTriangles;
}
BENCHMARK(BM_Frame100Meshes)
    ->ArgNames({"by_register", "large"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
