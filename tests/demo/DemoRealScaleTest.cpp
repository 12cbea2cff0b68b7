// The real-scale demo game, built in memory: shaped like a real install
// where it costs time and memory, and the viewer still reaches its
// characters through it.
#include <set>

#include "DemoFixture.h"
#include "sheets/DataSheet.h"
#include "tools/demo/DemoSkeletons.h"
#include "ui/SelectionApply.h"

namespace qorin::test {
namespace {

class DemoRealScale : public DemoFrame {
 protected:
  static const demo::DemoArchive& realArchive() {
    // The archive is built by this lambda on the first call only, and the heap object is kept for
    // the rest of the program, so the returned reference stays valid for every test of the suite.
    static const demo::DemoArchive* archive = [] {
      auto* a = new demo::DemoArchive;
      const demo::DemoScale real = demo::DemoScale::real();
      // The real scale holds for the whole build and ends when the lambda returns.
      demo::ScopedDemoScale scoped(real);
      // Categories 0 to 19 are each given the real scale's number of dat files, so the writer
      // spreads their data over several dat files, as the dat count check below looks for.
      for (int category = 0; category < 20; ++category) a->writer.category(category).datCount = real.datFiles;
      demo::buildDemoGame(*a);
      return a;
    }();
    return *archive;
  }
};

TEST_F(DemoRealScale, ShapedLikeARealInstall) {
  const demo::DemoArchive& archive = realArchive();
  EXPECT_GE(archive.paths().size(), 300000u);
  std::set<std::string> categories;
  // The category is the path's first segment, e.g. "chara" for "chara/equipment/…"; a path with no
  // slash counts as a category of its own.
  for (const std::string& path : archive.paths()) categories.insert(path.substr(0, path.find('/')));
  EXPECT_GE(categories.size(), 8u);

  size_t dats = 0;
  // Counts every written file whose path contains ".dat"; at least two per category shows that the
  // data was split.
  for (const auto& [path, bytes] : archive.writer.files()) dats += path.find(".dat") != std::string::npos;
  EXPECT_GE(dats, 2 * categories.size());

  // The thirteen models of the real scale's human.
  const char* const models[] = {
      "chara/equipment/e6001/model/c0101e6001_met.mdl", "chara/equipment/e6001/model/c0101e6001_top.mdl",
      "chara/equipment/e6001/model/c0101e6001_glv.mdl", "chara/equipment/e6001/model/c0101e6001_dwn.mdl",
      "chara/equipment/e6001/model/c0101e6001_sho.mdl", "chara/accessory/a0001/model/c0101a0001_ear.mdl",
      "chara/accessory/a0002/model/c0101a0002_nek.mdl", "chara/accessory/a0003/model/c0101a0003_wrs.mdl",
      "chara/accessory/a0004/model/c0101a0004_rir.mdl", "chara/accessory/a0004/model/c0101a0004_ril.mdl",
      "chara/human/c0701/obj/hair/h0003/model/c0701h0003_hir.mdl",
      "chara/human/c0701/obj/face/f0002/model/c0701f0002_fac.mdl",
      "chara/human/c0701/obj/tail/t0001/model/c0701t0001_til.mdl"};
  size_t triangles = 0;
  for (const char* model : models) {
    // ASSERT stops at the first model the generator recorded no triangle count for, so the at()
    // below never throws.
    ASSERT_TRUE(archive.triangles.count(model)) << model;
    triangles += archive.triangles.at(model);
  }
  EXPECT_GE(triangles, 100000u);
  // The total is kept as a test property, so the test output shows it.
  RecordProperty("triangles", static_cast<int>(triangles));

  // The real scale is set again because the one set while building ended with the lambda.
  demo::ScopedDemoScale scoped(demo::DemoScale::real());
  EXPECT_GE(demo::humanSkeleton(demo::kRaceMain).bones.size(), 250u);
}

TEST_F(DemoRealScale, ViewerReachesItsSheetsAndItsHuman) {
  QORIN_REQUIRE_FRAME_DEVICE();
  // Replaces the small demo folder that SetUp loaded with the real-scale files, before the first
  // frame.
  useFiles(realArchive().writer.files());
  std::string name;
  EXPECT_TRUE(getSheetText("ENpcResident", 1000160 + 49999, 0, name));
  EXPECT_EQ(ui::applyENpcBase(1000160 + 49996), kKindHuman);
  EXPECT_EQ(ui::applyBNpcBase(14999), kKindMonster);
  EXPECT_TRUE(getSheetText("Item", 39998, 0, name));

  // Mira's customize values, with her tail, plus Aldric's outfit with earrings and both rings, so
  // all thirteen model slots have something to load.
  demo::HumanLook look = demo::mira();
  look.equipment = demo::aldric().equipment;
  chooseHuman(choice.human, look);
  show(kKindHuman);
  inputs.animation = "cbnm_01f_lp0";
  inputs.time = 0.3f;
  renderFrame();
  CQorinCharactor* c = currentCharacter();
  ASSERT_NE(c, nullptr);
  int loaded = 0;
  for (int slot = 0; slot < 13; ++slot) loaded += c->model(slot).hasData();
  EXPECT_EQ(loaded, 13);
  EXPECT_NE(c->currentAnimation(), nullptr);
}

}  // namespace
}  // namespace qorin::test
