// The resource readers on any bytes, without a device or a driver: every
// decision the viewer takes from the files before it asks the device for
// anything, so the fuzzer runs them thousands of times a second (the device
// path stays with fuzz_resource, from the same seeds).
// - a texture's header and the rows of its top level;
// - a model's layout, every mesh the first level of detail draws with its
//   checks, vertex elements, bone table and submesh index ranges, the shapes
//   rewriting a copy of the indices, attribute and shape masks, the boxes;
// - a material parsed, its row table stained from the fuzzed template, its
//   samplers and textures prepared and its keys and values bound into
//   the fuzzed shader package;
// - the package's key switches, node search and shader pairs, each chosen
//   shader's bytecode translated to GLSL and the pair linked (not compiled).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <memory>

#include "FuzzSupport.h"
#include "ResourceSeeds.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "platform/shader/ShaderTranslator.h"
#include "resource/CQorinMaterial.h"
#include "resource/CQorinModel.h"
#include "resource/CQorinShaderPack.h"
#include "resource/StainingTemplate.h"
#include "resource/TextureLayout.h"

namespace {

using namespace qorin;
using namespace qorin::fuzz;  // the parts and names the seeds use

// Bones by a few names, as a character answers them.
class StandInCharacter : public ModelOwner {
 public:
  int findJoint(int, const char* boneName) override { return std::string_view(boneName) == "j_root" ? 3 : -1; }
  void getJointMatrix(int, int, Matrix& out) override { out = Matrix{}; }
  void resolveMaterialPath(std::string& path, int, const char*) override { path = kResourceMaterialPath; }
  int getStainId(int) override { return 0; }
};

uint8_t keyAt(const std::vector<uint8_t>& keys, size_t at) { return at < keys.size() ? keys[at] : 0; }

// A layout that says "ready" promises every row inside the bytes.
void readTexture(const std::vector<uint8_t>& bytes) {
  const tex::TextureLayout t = tex::readTextureLayout(ByteView(bytes.data(), bytes.size()));
  if (t.verdict != tex::LayoutVerdict::Ready || t.rowBytes == 0) return;
  std::vector<uint8_t> row(t.rowBytes);
  for (uint32_t z = 0; z < t.slices; ++z) {
    for (uint32_t r = 0; r < t.rows; ++r) {
      const ByteView source = t.row(z, r);
      if (source.size() != t.rowBytes) {
        std::fprintf(stderr, "texture row %u of slice %u outside the surface\n", r, z);
        std::abort();
      }
      std::memcpy(row.data(), source.data(), row.size());
    }
  }
}

void readModel(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& keys) {
  CQorinModel model;
  model.setData(bytes);
  model.prepare();
  for (const char* name : {"atr_right", "atr_other", "shp_cut", ""}) {
    model.setAttribute(name, keyAt(keys, 2) & 1);
    model.setShape(name, keyAt(keys, 2) & 2);
  }
  float box[8];
  for (uint32_t i : {0u, 1u, 2u, 0xFFFFFFFFu}) model.getBoundingBox(i, box);

  // What the first draw makes of the bytes: the indices with their shapes.
  const mdl::Layout& layout = model.layout();
  std::vector<uint8_t> indices(model.indexBufferBytes());
  if (!indices.empty()) std::memcpy(indices.data(), layout.indexData[0].data(), indices.size());
  model.applyShapes(indices.data(), uint32_t(indices.size()));

  StandInCharacter character;
  const mdl::Layout::Lod lod = layout.lodCount > 0 ? layout.lod(0) : mdl::Layout::Lod{};
  for (uint32_t m = lod.mainIndex; m < uint32_t(lod.mainIndex) + lod.mainCount; ++m) {
    if (model.meshProblem(m)) continue;
    gfx::D3DVERTEXELEMENT9 elements[mdl::kDeclEntries + 1];
    model.vertexElements(m, elements);
    model.buildJointTable(character, 4, m);
    const mdl::Layout::Mesh mesh = layout.mesh(m);
    volatile size_t nameLength = layout.string(layout.materialName(mesh.material)).size();
    (void)nameLength;
    // A mesh that passed its checks draws only indices inside the buffer.
    for (uint32_t s = mesh.firstSubmesh; s < uint32_t(mesh.firstSubmesh) + mesh.submeshCount; ++s) {
      const mdl::Layout::Submesh submesh = layout.submesh(s);
      if ((uint64_t(submesh.firstIndex) + submesh.indexCount) * 2 > indices.size()) {
        std::fprintf(stderr, "mesh %u submesh %u indices outside the buffer\n", m, s);
        std::abort();
      }
    }
  }
}

// Each chosen shader translated once per input, and each chosen pair linked.
class Translations {
 public:
  explicit Translations(const CQorinShaderPack& package) : package_(package) {}
  void pair(uint32_t vs, uint32_t ps) {
    const shader::TranslatedShader* vertex = get(vertex_, vs, true);
    const shader::TranslatedShader* pixel = get(pixel_, ps, false);
    if (!vertex || !pixel || !linked_.emplace(vs, ps).second) return;
    shader::LinkedShaderPair pair;
    std::string error;
    shader::linkShaderPair(*vertex, *pixel, pair, error);
  }

 private:
  using Cache = std::map<uint32_t, std::shared_ptr<const shader::TranslatedShader>>;
  const shader::TranslatedShader* get(Cache& cache, uint32_t number, bool vertex) {
    auto [it, fresh] = cache.try_emplace(number);
    if (fresh) {
      std::vector<uint32_t> tokens =
          vertex ? package_.vertexShaderTokens(int32_t(number)) : package_.pixelShaderTokens(int32_t(number));
      std::string error;
      if (!tokens.empty()) it->second = shader::translateShader(tokens, error);
    }
    return it->second.get();
  }
  const CQorinShaderPack& package_;
  Cache vertex_, pixel_;
  std::set<std::pair<uint32_t, uint32_t>> linked_;
};

void readPackage(CQorinShaderPack& package, const std::vector<uint8_t>& keys) {
  Translations translations(package);
  for (uint32_t round = 0; round < 3; ++round) {
    package.resetSwitch();
    package.setSwitch(kResourceSwitchKey, keyAt(keys, round));
    package.setSwitch(0x77, keyAt(keys, 3 + round));
    uint32_t node = round == 2 ? package.findSwitchScan() : package.findSwitch();
    for (uint32_t phase : {0u, 1u, 15u, 16u}) {
      uint32_t vs = 0, ps = 0;
      package.getShaderPair(package.nodeCount() + round, phase, vs, ps);
      package.getShaderPair(node, phase, vs, ps);
      translations.pair(vs, ps);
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

void readMaterial(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& staining,
                  CQorinShaderPack& package, const std::vector<uint8_t>& keys) {
  CQorinMaterial material;
  material.setData(bytes);
  StainingTemplate templ;
  templ.setBytes(staining);
  for (int stain : {0, 1, int(keyAt(keys, 0)), 255}) {
    uint16_t rows[16][16];
    material.stainedRows(stain, rows, templ);
  }
  // Textures are looked up in an archive that has none: only the sampler
  // table decides here (the texture bytes have their own part above).
  material.prepare(0);
  material.usePackage(&package);
  for (uint32_t phase : {0u, uint32_t(keyAt(keys, 1) % 17), 16u}) material.bind(phase);
  material.unbindSamplers();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(qorin::fuzz::writeResourceSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitInput(data, size, kResourcePartCount);
  const std::vector<uint8_t>& keys = parts[kResourceKeys];
  FreshContext fresh;
  // An empty game: nothing is read from the disk.
  setFileSystem(std::make_shared<MemoryFileSystem>());
  setArchiveGameFolder("/g/");

  readTexture(parts[kResourceTexture]);
  readModel(parts[kResourceModel], keys);
  CQorinShaderPack package;
  package.setData(parts[kResourcePackage]);
  readPackage(package, keys);
  readMaterial(parts[kResourceMaterial], parts[kResourceStaining], package, keys);
  return 0;
}
