// The resource readers on any bytes, on a headless device: a texture made
// through createTexture; a material parsed and prepared with stains (its
// shader package, textures and the staining template served from the
// archive); a shader package with its key switches, node search and shader
// pairs, each shader made on the device; a model prepared, its attributes and
// shapes switched, its boxes read and drawn through a stand-in character.
#include <cstdio>
#include <cstdlib>

#include "../resource/ModelFixtures.h"
#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "platform/gfx/Device.h"
#include "platform/shader/ShaderAssembler.h"
#include "resource/CQorinMaterial.h"
#include "resource/CQorinModel.h"
#include "resource/CQorinShaderPack.h"
#include "resource/CQorinTxture.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "resource/StainingTemplate.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/resource/TexWriter.h"

namespace {

using namespace qorin;

enum Part { kModel, kMaterial, kPackage, kTexture, kStaining, kKeys, kPartCount };

constexpr const char* kMaterialPath = "chara/f/m.mtrl";
constexpr const char* kTexturePath = "chara/f/t.tex";
constexpr uint32_t kDiffuseId = 0x115306BE;
constexpr uint32_t kTintId = 0xAA;
constexpr uint32_t kSwitchKey = 0x1234;

decltype(gfx::createHeadlessDevice()) device;

// Every material the model names is the fuzzed one; bones by a few names.
class StandInCharacter : public ModelOwner {
 public:
  int findJoint(int, const char* boneName) override { return std::string_view(boneName) == "j_root" ? 3 : -1; }
  void getJointMatrix(int, int, Matrix& out) override { out = Matrix{}; }
  void resolveMaterialPath(std::string& path, int, const char*) override { path = kMaterialPath; }
  int getStainId(int) override { return stain; }
  int stain = 0;
};

void writeSeeds(const char* folder) {
  std::vector<std::vector<uint8_t>> parts(kPartCount);
  parts[kModel] = tools::buildModelFile(test::quadModel());

  tools::MtrlDef material;
  material.shaderPack = "f.shpk";
  material.texturePaths = {kTexturePath, "chara/f/missing.tex"};
  material.samplers = {{kDiffuseId, 0, 0}, {kDiffuseId + 1, 0, 1}};
  material.constants = {{kTintId, {0.5f, 1, 1, 1}}};
  material.keys = {{kSwitchKey, 2}};
  tools::RowTable rows;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) rows.rows[r][c] = uint16_t(0x3C00 + r * 16 + c);
    rows.stainWords[r] = uint16_t(r * 0x41);
  }
  material.rowTable = rows;
  parts[kMaterial] = tools::writeMtrl(material);

  tools::ShpkDef package;
  package.vertexShaders.push_back({shader::assembleOrThrow("vs_3_0\ndcl_position v0\ndcl_texcoord v1\n"
                                                          "dcl_position o0\ndcl_texcoord o1\n"
                                                          "dp4 o0.x, v0, c0\ndp4 o0.y, v0, c1\ndp4 o0.z, v0, c2\n"
                                                          "mov o0.w, v0.w\nmov o1, v1\n"),
                                   {{"g_JointMatrixArray", kJointMatrixArrayId, 0, 192}},
                                   {}});
  package.pixelShaders.push_back({shader::assembleOrThrow("ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\n"
                                                         "texld r0, v0, s0\nmul oC0, r0, c0\n"),
                                  {{"g_MarerialParameter", kMaterialParameterId, 0, 1}},
                                  {{"g_SamplerDiffuse", kDiffuseId, 0, 1}}});
  package.materialBlockSize = 16;
  package.materialParams = {{kTintId, 0, 16}};
  package.keys[0] = {{kSwitchKey, 1}, {kSwitchKey + 1, 0}};
  package.keys[2] = {{0x77, 5}};
  package.nodes.push_back({});
  tools::ShpkNodeDef chosen;
  chosen.keyValues = tools::nodeKeyValues(package, {{kSwitchKey, 2}});
  chosen.passIndices.fill(0);
  package.nodes.push_back(chosen);
  parts[kPackage] = tools::writeShpk(package);

  parts[kTexture] = tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 200, 100, 40, 255, true));
  tools::StmDef stm;
  stm.keys = {{0x41, 0}};
  stm.templates.resize(1);
  for (auto& entry : stm.templates[0])
    for (auto& half : entry) half = 0x3800;
  parts[kStaining] = tools::writeStm(stm);
  parts[kKeys] = {1, 2, 0, 1};
  fuzz::writeSeed(folder, "quads", fuzz::joinParts(parts));
  parts[kTexture] = tools::writeTex(tools::solidTexture(tex::kFormatDXT5, 16, 8, 10, 20, 30, 40, true));
  fuzz::writeSeed(folder, "dxt", fuzz::joinParts(parts));
}

uint8_t keyAt(const std::vector<uint8_t>& keys, size_t at) { return at < keys.size() ? keys[at] : 0; }

void servePieces(const std::vector<std::vector<uint8_t>>& parts) {
  tools::ArchiveWriter archive;
  archive.blockMode = tools::BlockMode::Store;
  archive.addStandard(kMaterialPath, parts[kMaterial]);
  archive.addStandard("shader/shpk/f.shpk", parts[kPackage]);
  archive.addStandard(stm::kPath, parts[kStaining]);
  try {
    archive.addTexture(kTexturePath, parts[kTexture]);
  } catch (const std::exception&) {
    // Bytes the writer cannot split into levels go in whole.
    archive.addStandard(kTexturePath, parts[kTexture]);
  }
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  std::string error;
  device = gfx::createHeadlessDevice(32, 32, &error);
  if (!device) {
    std::fprintf(stderr, "no headless device: %s\n", error.c_str());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const std::vector<uint8_t>& keys = parts[kKeys];
  // Every input starts from fresh state on the one device.
  FreshContext fresh;
  setResourceDevice(device.get());
  servePieces(parts);

  {
    CQorinTxture texture;
    texture.setData(parts[kTexture]);
    texture.createTexture();
    texture.getTexture();
  }
  {
    CQorinShaderPack package;
    package.setData(parts[kPackage]);
    for (uint32_t round = 0; round < 3; ++round) {
      package.resetSwitch();
      package.setSwitch(kSwitchKey, keyAt(keys, round));
      package.setSwitch(0x77, keyAt(keys, 3 + round));
      uint32_t node = round == 2 ? package.findSwitchScan() : package.findSwitch();
      for (uint32_t phase : {0u, 1u, 15u, 16u}) {
        uint32_t vs = 0, ps = 0;
        package.getShaderPair(node, phase, vs, ps);
        package.getShaderPair(package.nodeCount() + round, phase, vs, ps);
        package.getVertexShader(int32_t(vs));
        package.getPixelShader(int32_t(ps));
      }
    }
    for (int32_t n : {-1, 0, 1, int32_t(package.vertexShaderCount())}) {
      package.selectVertexShader(n);
      package.uploadVertexConstants(n);
    }
    for (int32_t n : {-1, 0, 1, int32_t(package.pixelShaderCount())}) {
      package.selectPixelShader(n);
      package.uploadPixelConstants(n);
    }
    float value[4] = {1, 2, 3, 4};
    package.setMaterialValue(kTintId, value, sizeof value);
    uint32_t blockSize = 0;
    package.getMaterialParameters(blockSize);
  }
  {
    CQorinMaterial material;
    material.setData(parts[kMaterial]);
    for (int stain : {0, 1, int(keyAt(keys, 0)), 255}) {
      material.prepare(stain);
      uint16_t rows[16][16];
      material.stainedRows(stain, rows);
    }
    material.bind(keyAt(keys, 1) % 17);
    material.unbindShaders();
    material.unbindSamplers();
  }
  {
    CQorinModel model;
    model.setData(parts[kModel]);
    model.prepare();
    for (const char* name : {"atr_right", "atr_other", "shp_cut", ""}) {
      model.setAttribute(name, keyAt(keys, 2) & 1);
      model.setShape(name, keyAt(keys, 2) & 2);
    }
    float box[8];
    for (uint32_t i : {0u, 1u, 2u, 0xFFFFFFFFu}) model.getBoundingBox(i, box);
    StandInCharacter character;
    character.stain = keyAt(keys, 3);
    model.draw(character, 4, keyAt(keys, 1) % 17);
    model.draw(character, 4, 0);
  }
  setResourceDevice(nullptr);
  return 0;
}
