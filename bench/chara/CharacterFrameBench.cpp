// The CPU side of one frame for a fully dressed human (13 models of 64 joints,
// a 120-bone body skeleton, every borrowed piece bent by the bone deformer):
// preparing the block, setParameters with an unchanged block, bounds, the
// animation choice, update, and every joint matrix every mesh asks for. Then
// a full rebuild after one equipment change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "anim/BoneTransform.h"
#include "archive/GameArchive.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/HumanIds.h"
#include "chara/PapLoadTable.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/EqdpWriter.h"
#include "tools/chara/EstWriter.h"
#include "tools/chara/ImcWriter.h"
#include "tools/chara/PbdWriter.h"
#include "tools/chara/PltWriter.h"
#include "tools/chara/SampleGame.h"

namespace {

using namespace qorin;

// The last bone, index 119, is named j_kao.
constexpr int kBones = 120;
constexpr int kJointsPerModel = 64;
constexpr int kRace = 1301;  // race 6: it has a tail

// j_kao is also the root bone of the face and hair skeletons below, so they share that name with
// the body. Every other bone gets a numbered name.
std::string boneName(int i) { return i == kBones - 1 ? "j_kao" : "j_bone_" + std::to_string(i); }

// snprintf ignores the arguments a format does not use. For example,
// code("chara/equipment/e%04d/model/c0101e%04d_", 2, 2) gives
// "chara/equipment/e0002/model/c0101e0002_".
std::string code(const char* format, int a, int b = 0, int c = 0, int d = 0) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

struct Game {
  std::filesystem::path folder;
  HumanParams block;

  Game() {
    folder = std::filesystem::temp_directory_path() / "qorin-bench-chara";
    std::filesystem::remove_all(folder);
    tools::ArchiveWriter w;
    std::vector<tools::SampleBone> bones;
    std::vector<tools::SampleTrack> tracks;
    for (int i = 0; i < kBones; ++i) {
      BoneTransform t;
      t.translation = {0.01f * i, 0.1f, 0, 0};
      // Bone i's parent is i - 1, so the body is a single chain rooted at bone 0.
      bones.push_back({boneName(i), i - 1, t});
      // The rotation is set only after the bind bone has been pushed, so the animation track
      // carries the rotation and the bind pose does not.
      t.rotation = {0, 0, 0.0998f, 0.995f};
      tracks.push_back({i, t});
    }
    tools::addSampleSkeleton(w, code("chara/human/c%04d/skeleton/base/b0001/skl_c%04db0001.sklb", kRace, kRace), kRace,
                             bones);
    tools::addSampleSkeleton(w, code("chara/human/c%04d/skeleton/face/f0002/skl_c%04df0002.sklb", kRace, kRace), kRace,
                             {{"j_kao", -1, {}}, {"j_f", 0, {}}});
    tools::addSampleSkeleton(w, code("chara/human/c%04d/skeleton/hair/h0002/skl_c%04dh0002.sklb", kRace, kRace), kRace,
                             {{"j_kao", -1, {}}, {"j_h", 0, {}}});
    w.addStandard("chara/xls/charadb/faceSkeletonTemplate.est", tools::makeEst({{kRace, 1, 2}}));
    w.addStandard("chara/xls/charadb/hairSkeletonTemplate.est", tools::makeEst({{kRace, 2, 2}}));
    tools::addSampleAnimation(w, code("chara/human/c%04d/animation/a0001/resident/idle.pap", kRace), 0, kRace,
                              {{"idle", 2.0f, tracks}});
    tools::PltFile plt;
    // selectAnimation("idle") in frame names this resident entry.
    plt.animations = {{tools::kPltHuman | tools::kPltGeneral, "resident", "idle"}};
    w.addStandard("chara/xls/animation/papLoadTable.plt", tools::makePlt(plt));

    // The equipment exists for 101 only: race 1301 borrows it and is bent by
    // a deformer with a matrix for every bone.
    tools::PbdFile pbd;
    tools::PbdDeformer own{kRace, 1, {}};
    // Race 1301 gets an identity matrix for each of the 120 bones. The deformer therefore works on
    // every bone while leaving the pose unchanged.
    for (int i = 0; i < kBones; ++i) own.bones.push_back({boneName(i), tools::kIdentity3x4});
    pbd.deformers = {{101, 0, {}}, own};
    pbd.nodes = {{-1, 0}, {0, 1}};
    w.addStandard("chara/xls/boneDeformer/human.pbd", tools::makePbd(pbd));
    tools::EqdpWriter eqdp;
    w.addStandard(code("chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", kRace), eqdp.bytes());

    tools::SampleModel model;
    // Each model references the last 64 body bones by name, from j_kao (119) down to j_bone_56.
    for (int j = 0; j < kJointsPerModel; ++j) model.bones.push_back(boneName(kBones - 1 - j));
    model.materials = {"mt_a.mtrl"};
    // Set 2 exists so that BM_HumanRebuildAfterOneChange has a second body to switch to.
    for (int set : {1, 2}) {
      for (const char* suffix : {"met", "top", "glv", "dwn", "sho"})
        tools::addSampleModel(w, code("chara/equipment/e%04d/model/c0101e%04d_", set, set) + suffix + ".mdl", model);
      tools::ImcWriter imc(0x1F);
      imc.setVariantCount(2);
      w.addStandard(code("chara/equipment/e%04d/e%04d.imc", set, set), imc.bytes());
    }
    for (const char* suffix : {"ear", "nek", "wrs", "rir", "ril"})
      tools::addSampleModel(w, std::string("chara/accessory/a0001/model/c0101a0001_") + suffix + ".mdl", model);
    // Five equipment models, five accessories, plus hair, face and tail make the 13 models that
    // BM_HumanFrame checks for.
    tools::addSampleModel(w, code("chara/human/c%04d/obj/hair/h0002/model/c%04dh0002_hir.mdl", kRace, kRace), model);
    tools::addSampleModel(w, code("chara/human/c%04d/obj/face/f0001/model/c%04df0001_fac.mdl", kRace, kRace), model);
    tools::addSampleModel(w, code("chara/human/c%04d/obj/tail/t0001/model/c%04dt0001_til.mdl", kRace, kRace), model);
    w.write(folder.string() + "/");
    setArchiveGameFolder(folder.string() + "/");

    block.race() = 6;
    block.tribe() = 11;
    block.bodyType() = 1;
    block.face() = 1;
    // The hairstyle, face and tail values match the h0002, f0001 and t0001 paths written above.
    block.hairstyle() = 2;
    block.customize[kCustomizeTail] = 1;
    // Slots 0 to 4 use equipment set 1. Slots 5 to 9 use accessory a0001.
    for (int slot = 0; slot < 5; ++slot) block.equipment[slot] = {1, 1, 0};
    for (int slot = 5; slot < 10; ++slot) block.equipment[slot] = {1, 0, 0};
  }
  ~Game() { std::filesystem::remove_all(folder); }
};

Game& game() {
  static Game g;
  return g;
}

// What the models ask while they draw: each joint of each mesh by name, then
// its matrix.
void jointMatrices(CQorinCharactor& c) {
  // Slots 0 to 12 are asked in turn, and slots without a loaded model are skipped.
  for (int slot = 0; slot <= 12; ++slot) {
    CQorinModel& model = c.model(slot);
    if (!model.hasData()) continue;
    const mdl::Layout& l = model.layout();
    for (uint32_t b = 0; b < l.boneCount; ++b) {
      // The bone table holds a u32 string offset per joint. The name is copied out, looked up by
      // name, and the matrix is fetched only when findJoint finds it.
      const std::string name(l.string(model.bytes().u32(l.bonesAt + 4 * b)));
      const int bone = c.modelOwner().findJoint(slot, name.c_str());
      Matrix m;
      if (bone >= 0) c.modelOwner().getJointMatrix(slot, bone, m);
      benchmark::DoNotOptimize(m);
    }
  }
}

// The steps run in a fixed order: the derived ids and colours come from the block before
// setParameters. The clock advances by 1/60 of a second before update, so every call moves the
// animation forward one frame.
void frame(CQorinCharactorHuman& human, HumanParams& global, float& clock) {
  deriveHumanIds(global);
  Vector4 colours[kCharamakeColourCount], decal;
  charamakeColours(global, colours, decal);
  human.setParameters(global);
  BoundingBox box;
  human.computeBounds(box);
  human.selectAnimation("idle");
  clock += 1.0f / 60.0f;
  human.update(clock);
  jointMatrices(human);
}

void BM_HumanFrame(benchmark::State& state) {
  HumanParams global = game().block;
  CQorinCharactorHuman human;
  float clock = 0;
  // The first frame loads every model outside the timing. The loop then measures frames with an
  // unchanged block.
  frame(human, global, clock);
  int models = 0;
  for (int slot = 0; slot < 15; ++slot) models += human.model(slot).hasData();
  if (models != 13) state.SkipWithError("not every model loaded");
  for (auto _ : state) frame(human, global, clock);
  state.counters["models"] = models;
}

void BM_HumanRebuildAfterOneChange(benchmark::State& state) {
  HumanParams global = game().block;
  CQorinCharactorHuman human;
  float clock = 0;
  frame(human, global, clock);
  for (auto _ : state) {
    // setId alternates between 1 and 2 each iteration (1 → 2 → 1 …). Every timed frame therefore
    // sees a changed body and rebuilds.
    global.equipment[kSlotBody].setId = global.equipment[kSlotBody].setId == 1 ? 2 : 1;
    frame(human, global, clock);
  }
  state.counters["rebuilds"] = human.rebuildCount();
}

BENCHMARK(BM_HumanFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HumanRebuildAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
