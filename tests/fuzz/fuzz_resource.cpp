// The resource readers on any bytes, on a headless device: a texture made
// through createTexture; a material parsed and prepared with stains (its
// shader package, textures and the staining template served from the
// archive); a shader package with its key switches, node search and shader
// pairs, each shader made on the device; a model prepared, its attributes and
// shapes switched, its boxes read and drawn through a stand-in character.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "ResourceSeeds.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "platform/gfx/Device.h"
#include "resource/CQorinMaterial.h"
#include "resource/CQorinModel.h"
#include "resource/CQorinShaderPack.h"
#include "resource/CQorinTxture.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "resource/StainingTemplate.h"
#include "tools/archive/ArchiveWriter.h"

namespace {

using namespace qorin;

using namespace qorin::fuzz;  // the parts and names the seeds use

decltype(gfx::createHeadlessDevice()) device;

// Every material the model names is the fuzzed one; bones by a few names.
class StandInCharacter : public ModelOwner {
 public:
  int findJoint(int, const char* boneName) override { return std::string_view(boneName) == "j_root" ? 3 : -1; }
  void getJointMatrix(int, int, Matrix& out) override { out = Matrix{}; }
  void resolveMaterialPath(std::string& path, int, const char*) override { path = kResourceMaterialPath; }
  int getStainId(int) override { return stain; }
  int stain = 0;
};

uint8_t keyAt(const std::vector<uint8_t>& keys, size_t at) { return at < keys.size() ? keys[at] : 0; }

void servePieces(const std::vector<std::vector<uint8_t>>& parts) {
  tools::ArchiveWriter archive;
  archive.blockMode = tools::BlockMode::Store;
  archive.addStandard(kResourceMaterialPath, parts[kResourceMaterial]);
  archive.addStandard("shader/shpk/f.shpk", parts[kResourcePackage]);
  archive.addStandard(stm::kPath, parts[kResourceStaining]);
  try {
    archive.addTexture(kResourceTexturePath, parts[kResourceTexture]);
  } catch (const std::exception&) {
    // Bytes the writer cannot split into levels go in whole.
    archive.addStandard(kResourceTexturePath, parts[kResourceTexture]);
  }
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(qorin::fuzz::writeResourceSeeds);
  std::string error;
  device = gfx::createHeadlessDevice(32, 32, &error);
  if (!device) {
    std::fprintf(stderr, "no headless device: %s\n", error.c_str());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kResourcePartCount);
  const std::vector<uint8_t>& keys = parts[kResourceKeys];
  // Every input starts from fresh state on the one device.
  FreshContext fresh;
  setResourceDevice(device.get());
  servePieces(parts);

  {
    CQorinTxture texture;
    texture.setData(parts[kResourceTexture]);
    texture.createTexture();
    texture.getTexture();
  }
  {
    CQorinShaderPack package;
    package.setData(parts[kResourcePackage]);
    for (uint32_t round = 0; round < 3; ++round) {
      package.resetSwitch();
      package.setSwitch(kResourceSwitchKey, keyAt(keys, round));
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
    package.setMaterialValue(kResourceTintId, value, sizeof value);
    uint32_t blockSize = 0;
    package.getMaterialParameters(blockSize);
  }
  {
    CQorinMaterial material;
    material.setData(parts[kResourceMaterial]);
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
    model.setData(parts[kResourceModel]);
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
