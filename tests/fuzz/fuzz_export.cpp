// The export on any game files: the demo game's monster (model, materials,
// textures, skeleton, animations, variant file and the animation load table)
// with each of its files taken from the input, made into a character as the
// frame makes one (no device: materials and textures are loaded as the first
// draw loads them, and the game's own maps are exported), posed, and exported
// with every animation it loaded as a .glb in memory, which must then pass
// the document's own consistency checks
// (gltf::checkGlb): accessor counts and bounds, indices within the vertices,
// joints within the skin, animation times and outputs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../resource/ModelFixtures.h"
#include "FuzzSupport.h"
#include "anim/CQorinSkeleton.h"
#include "archive/GameArchive.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/CharaPaths.h"
#include "chara/CharacterFactory.h"
#include "chara/VariantFiles.h"
#include "export/CharacterExport.h"
#include "export/GltfCheck.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "resource/CQorinMaterial.h"
#include "resource/CQorinTxture.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/resource/MdlWriter.h"
#include "tools/resource/TexWriter.h"

namespace {

using namespace qorin;

constexpr const char* kPltPath = "chara/xls/animation/papLoadTable.plt";

MonsterParams monsterChoice(uint8_t variant) {
  MonsterParams p{};
  p.modelId = demo::kMonsterId;
  p.bodyId = demo::kMonsterBody;
  p.variant = variant ? variant : 1;
  return p;
}

// Every game path the demo's monster reads, in a fixed order; the input has
// one part per path (then the keys).
std::vector<std::string> monsterPaths() {
  std::vector<std::string> paths;
  FreshContext reading;
  auto files = std::make_shared<MemoryFileSystem>();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  archive.writer.writeTo(*files, "/g/");
  setFileSystem(files);
  setArchiveGameFolder("/g/");
  MonsterParams p = monsterChoice(1);
  paths.push_back(monsterImcPath(p.modelId, p.bodyId));
  paths.push_back(kPltPath);
  lookupMonsterVariant(p);
  auto character = createCharacter(kKindMonster);
  static_cast<CQorinCharactorMonster&>(*character).setParameters(p);
  paths.push_back(character->modelPath(0));
  paths.push_back(character->skeletonPath(kRoleBase));
  CQorinModel& model = character->model(0);
  model.prepare();
  for (uint32_t m = 0; m < model.layout().materialCount; ++m) {
    const CQorinMaterial* material = model.loadMaterial(character->modelOwner(), 0, m);
    if (!material || !material->hasData()) continue;
    paths.push_back(material->name());
    for (uint32_t t = 0; t < mtrl::kTextureSlots; ++t)
      if (const CQorinTxture* texture = material->texture(t); texture && texture->hasData()) paths.push_back(texture->name());
  }
  for (const auto& [path, loaded] : character->animationAttempts())
    if (loaded) paths.push_back(path);
  // A path named twice (a texture two materials share) is served once.
  std::vector<std::string> unique;
  for (const std::string& path : paths)
    if (std::find(unique.begin(), unique.end(), path) == unique.end()) unique.push_back(path);
  return unique;
}

const std::vector<std::string>& paths() {
  static const std::vector<std::string> all = monsterPaths();
  return all;
}

void writeSeeds(const char* folder) {
  std::vector<std::vector<uint8_t>> parts;
  {
    FreshContext reading;
    auto files = std::make_shared<MemoryFileSystem>();
    demo::DemoArchive archive;
    demo::buildDemoGame(archive);
    archive.writer.writeTo(*files, "/g/");
    setFileSystem(files);
    setArchiveGameFolder("/g/");
    for (const std::string& path : paths()) {
      std::vector<uint8_t> bytes;
      readFile(path, bytes);
      parts.push_back(bytes);
    }
  }
  parts.push_back({1, 0, 0, 0});
  fuzz::writeSeed(folder, "monster", fuzz::joinParts(parts));
  // The same with a small model (two quads on the monster's material and two
  // of its bones) and small textures: most of the bytes a mutation touches
  // are then ones the export reads.
  for (size_t i = 0; i < paths().size(); ++i) {
    const std::string& path = paths()[i];
    if (path.ends_with(".mdl")) {
      tools::MdlDef quads = test::quadModel();
      quads.materials = {"/mt_m0001b0001_a.mtrl", "/mt_m0001b0001_b.mtrl"};
      CQorinSkeleton skeleton;
      for (size_t k = 0; k < paths().size(); ++k)
        if (paths()[k].ends_with(".sklb")) skeleton.setData(parts[k]);
      if (skeleton.skeleton && skeleton.skeleton->bones.size() >= 2)
        quads.bones = {skeleton.skeleton->bones[0].name, skeleton.skeleton->bones[1].name};
      parts[i] = tools::buildModelFile(quads);
    } else if (path.ends_with(".tex")) {
      parts[i] = path.ends_with("_n.tex")
                     ? tools::writeTex(tools::solidTexture(tex::kFormatDXT5, 16, 8, 128, 128, 255, 255, true))
                     : tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 200, 100, 40, 255, true));
    }
  }
  fuzz::writeSeed(folder, "small", fuzz::joinParts(parts));
  std::fprintf(stderr, "fuzz_export: %zu files a character:\n", paths().size());
  for (const std::string& path : paths()) std::fprintf(stderr, "  %s\n", path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  paths();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string>& served = paths();
  auto parts = fuzz::splitInput(data, size, int(served.size()) + 1);
  const std::vector<uint8_t>& keys = parts.back();
  auto key = [&keys](size_t at) { return at < keys.size() ? keys[at] : uint8_t(0); };
  FreshContext fresh;

  tools::ArchiveWriter archive;
  archive.blockMode = tools::BlockMode::Store;
  for (size_t i = 0; i < served.size(); ++i) archive.addStandard(served[i], parts[i]);
  auto files = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*files, "/g/");
  setFileSystem(files);
  setArchiveGameFolder("/g/");

  MonsterParams p = monsterChoice(key(0));
  p.stain = key(1);
  lookupMonsterVariant(p);
  auto character = createCharacter(kKindMonster);
  static_cast<CQorinCharactorMonster&>(*character).setParameters(p);
  std::vector<exporter::AnimationRef> animations = exporter::listAnimations(*character);
  if (!animations.empty()) character->selectAnimation(animations[key(2) % animations.size()].name.c_str());
  character->update(float(key(3)) / 16.0f);

  gltf::Document document;
  std::string error;
  if (!exporter::buildDocument(*character, animations, document, error, exporter::MaterialColours::Raw)) return 0;
  std::vector<uint8_t> glb;
  try {
    glb = document.glbBytes();
  } catch (const nlohmann::json::type_error& e) {
    // A game name that is not UTF-8 (a known fault, being mended: names are
    // to be made valid UTF-8 before they reach JSON).
    if (e.id == 316) return 0;
    throw;
  }
  const std::vector<std::string> problems = gltf::checkGlb(glb);
  if (!problems.empty()) {
    std::fprintf(stderr, "fuzz_export: the exported document is inconsistent:\n");
    for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
