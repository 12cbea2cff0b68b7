// One mesh draw's CPU cost: the joint table of a mesh with 64 joints, the
// material's bind (key state, node search over a package of 200 nodes and
// 12 keys, material values, shader choice, constant and texture uploads) and
// the draw calls, on a headless device with a one-triangle mesh so the
// rasteriser adds next to nothing. Each is measured with the node search
// scanning every node (as the package format's selection rule reads) and with
// the chosen node remembered per key state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>

#include "archive/GameArchive.h"
#include "platform/math/D3DXMath.h"
#include "platform/shader/ShaderAssembler.h"
#include "resource/CQorinModel.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/resource/MdlWriter.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/resource/TexWriter.h"

namespace {

using namespace qorin;

constexpr int kNodes = 200;
constexpr int kKeysPerTable = 3;  // 12 keys over the four tables
constexpr int kJoints = 64;

uint32_t keyId(int table, int k) { return 0x1000u * (table + 1) + k; }

// The material's key state matches the last node exactly, so a scan visits
// every node before it stops.
std::vector<std::pair<uint32_t, uint32_t>> materialKeys() {
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  for (int t = 0; t < 4; ++t)
    for (int k = 0; k < kKeysPerTable; ++k) keys.push_back({keyId(t, k), 7u + t * 3 + k});
  return keys;
}

tools::ShpkDef benchPackage() {
  tools::ShpkDef def;
  for (int t = 0; t < 4; ++t)
    for (int k = 0; k < kKeysPerTable; ++k) def.keys[t].push_back({keyId(t, k), 0});
  const std::string vs =
      "vs_3_0\ndef c200, 1, 0, 0, 0\ndcl_position v0\ndcl_position o0\n"
      "dp4 o0.x, v0, c0\ndp4 o0.y, v0, c1\ndp4 o0.z, v0, c2\nmov o0.w, c200.x\n";
  const std::string ps =
      "ps_3_0\ndef c20, 0.5, 0.5, 0, 0\ndcl_2d s0\ndcl_2d s1\nmov r2, c20\ntexld r0, r2, s0\n"
      "texld r1, r2, s1\nadd r0, r0, r1\nmul oC0, r0, c0\n";
  tools::ShpkShaderDef v{shader::assembleOrThrow(vs), {}, {}};
  v.constants = {{"g_JointMatrixArray", kJointMatrixArrayId, 0, 192},
                 {"g_CameraParameter", 0xF0BAD919, 192, 28},
                 {"g_WorldViewMatrix", kWorldViewMatrixId, 220, 3},
                 {"g_InstanceParameter", 0x20A30B34, 223, 5}};
  tools::ShpkShaderDef p{shader::assembleOrThrow(ps), {}, {}};
  p.constants = {{"g_MarerialParameter", kMaterialParameterId, 0, 2},
                 {"g_CommonParameter", 0xA9442826, 2, 4},
                 {"g_AmbientParam", 0xA296769F, 6, 6}};
  p.samplers = {{"g_SamplerDiffuse", 0x115306BE, 0, 1}, {"g_SamplerNormal", 0x0C5EC1F1, 1, 1}};
  def.vertexShaders = {v, v};
  def.pixelShaders = {p, p};
  def.materialBlockSize = 32;
  def.materialParams = {{0xAA, 0, 16}, {0xBB, 16, 16}};
  std::mt19937 rng(11);
  for (int n = 0; n < kNodes; ++n) {
    tools::ShpkNodeDef node;
    std::vector<std::pair<uint32_t, uint32_t>> values = materialKeys();
    if (n + 1 < kNodes)  // every node but the last differs in a few keys
      for (int d = 0; d < 3; ++d) values[rng() % values.size()].second = 1000 + rng() % 50;
    node.keyValues = tools::nodeKeyValues(def, values);
    node.passes = {{0, 0}, {1, 1}};
    def.nodes.push_back(node);
  }
  return def;
}

// A one-triangle mesh whose bone table names 64 bones.
tools::MdlDef benchModel() {
  tools::MdlDef def;
  def.materials = {"/mt_bench.mtrl"};
  std::array<int16_t, 64> table{};
  for (int j = 0; j < kJoints; ++j) {
    def.bones.push_back("j_bone_" + std::to_string(j));
    table[j] = static_cast<int16_t>(j);
  }
  def.boneTables = {table};
  def.boundingBoxes = {{-1, -1, -1, 1, 1, 1, 1, 1}};
  auto& lod = def.lods[0];
  lod.mainCount = 1;
  lod.secondIndex = lod.thirdIndex = 1;
  const float positions[9] = {0, 0, 0.5f, 0.01f, 0, 0.5f, 0, 0.01f, 0.5f};
  lod.vertexData.resize(sizeof(positions));
  std::memcpy(lod.vertexData.data(), positions, sizeof(positions));
  lod.indices = {0, 1, 2};
  tools::MdlMesh mesh;
  mesh.vertexCount = 3;
  mesh.strides = {12, 0, 0};
  mesh.elements = {{0, 0, 2, 0, 0}};
  mesh.submeshCount = 1;
  def.meshes = {mesh};
  def.submeshes = {{0, 3, 0}};
  return def;
}

class BenchCharacter : public ModelOwner {
 public:
  BenchCharacter() {
    for (int j = 0; j < kJoints; ++j) {
      bones_["j_bone_" + std::to_string(j)] = j;
      matrixRotationY(matrices_[j], 0.01f * j);
    }
  }
  int findJoint(int, const char* name) override {
    auto it = bones_.find(name);
    return it == bones_.end() ? -1 : it->second;
  }
  void getJointMatrix(int, int bone, Matrix& out) override { out = matrices_[bone]; }
  void resolveMaterialPath(std::string& path, int, const char*) override { path = "chara/bench" + path; }
  int getStainId(int) override { return 0; }

 private:
  std::unordered_map<std::string, int> bones_;
  Matrix matrices_[kJoints];
};

struct Scene {
  gfx::RefPtr<gfx::Device> device;
  CQorinModel model;
  BenchCharacter character;
  bool ready = false;
};

// The game folder, written once per run.
void writeGameFolder() {
  static const bool written = [] {
    char pattern[] = "/tmp/qorin-bench-resource-XXXXXX";
    const std::string dir = std::string(mkdtemp(pattern)) + "/";
    tools::ArchiveWriter archive;
    archive.addStandard("shader/shpk/bench.shpk", tools::writeShpk(benchPackage()));
    tools::MtrlDef material;
    material.shaderPack = "bench.shpk";
    material.texturePaths = {"chara/bench/d.tex", "chara/bench/n.tex"};
    material.samplers = {{0x115306BE, 0, 0}, {0x0C5EC1F1, 0, 1}};
    material.constants = {{0xAA, {1, 1, 1, 1}}, {0xBB, {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& [id, value] : materialKeys()) material.keys.push_back({id, value});
    archive.addStandard("chara/bench/mt_bench.mtrl", tools::writeMtrl(material));
    for (const char* tex : {"chara/bench/d.tex", "chara/bench/n.tex"})
      archive.addTexture(tex, tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 16, 16, 90, 90, 90, 255)));
    tools::addModel(archive, "chara/bench/bench.mdl", benchModel());
    archive.write(dir);
    setArchiveGameFolder(dir);
    return true;
  }();
  (void)written;
}

Scene& scene() {
  static Scene s;
  writeGameFolder();
  return s;
}

// The device and the model are made on first use, so a run without a driver
// still reports the node search.
bool ready(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready) {
    std::string error;
    s.device = gfx::createHeadlessDevice(64, 64, &error);
    if (!s.device) {
      state.SkipWithError(("no headless device: " + error).c_str());
      return false;
    }
    setResourceDevice(s.device.get());
    Matrix identity;
    Matrix t;
    matrixTranspose(t, identity);
    setShaderConstant("g_WorldViewMatrix", kWorldViewMatrixId, &t.m[0][0], 3);
    // The other scene constants the shaders read, as the frame stores them.
    const std::vector<float> zeros(28 * 4, 0.0f);
    setShaderConstant("g_CameraParameter", 0xF0BAD919, zeros.data(), 28);
    setShaderConstant("g_InstanceParameter", 0x20A30B34, zeros.data(), 5);
    setShaderConstant("g_CommonParameter", 0xA9442826, zeros.data(), 4);
    setShaderConstant("g_AmbientParam", 0xA296769F, zeros.data(), 6);
    s.model.load("chara/bench/bench.mdl");
    s.model.prepare();
    s.ready = true;
  }
  return true;
}

// The node search as a material runs it: reset, set its keys and the fixed
// ones, find the node, read the phase's pair.
void BM_NodeSearch(benchmark::State& state) {
  scene();
  CQorinShaderPack* pack = getShaderPack("bench.shpk");
  pack->setRememberChoices(state.range(0) != 0);
  const auto keys = materialKeys();
  uint32_t vs = 0, ps = 0;
  for (auto _ : state) {
    pack->resetSwitch();
    for (const auto& [id, value] : keys) pack->setSwitch(id, value);
    const uint32_t node = pack->findSwitch();
    pack->getShaderPair(node, 2, vs, ps);
    benchmark::DoNotOptimize(vs);
  }
  state.SetLabel(state.range(0) ? "remembered" : "scan");
}
BENCHMARK(BM_NodeSearch)->Arg(0)->Arg(1);

// One whole mesh draw: joint table, material prepare and bind, uploads and
// the draw calls.
void BM_MeshDraw(benchmark::State& state) {
  if (!ready(state)) return;
  Scene& s = scene();
  s.model.draw(s.character, 0, 2);  // buffers, material and shaders made outside the loop
  CQorinShaderPack* pack = getShaderPack("bench.shpk");
  pack->setRememberChoices(state.range(0) != 0);
  for (auto _ : state) s.model.draw(s.character, 0, 2);
  state.SetLabel(state.range(0) ? "remembered" : "scan");
}
BENCHMARK(BM_MeshDraw)->Arg(0)->Arg(1);

}  // namespace
