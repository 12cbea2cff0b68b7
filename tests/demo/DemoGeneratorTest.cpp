// The generator: the same bytes on every run, a folder the viewer accepts, and
// every file the demo characters ask for present, with every constant and
// texture their shaders read supplied.
#include <algorithm>

#include "DemoFixture.h"
#include "chara/CharaPaths.h"
#include "sheets/DataSheet.h"
#include "ui/CharacterChoice.h"
#include "ui/SelectionApply.h"

namespace qorin::test {
namespace {

TEST(DemoGenerator, WritesTheSameBytesEveryRun) {
  demo::DemoArchive again;
  demo::buildDemoGame(again);
  EXPECT_TRUE(again.writer.files() == demoFiles());

  TempDir first, second;
  std::string error;
  ASSERT_TRUE(demo::writeDemoGame(first.path().string(), error)) << error;
  ASSERT_TRUE(demo::writeDemoGame(second.path().string(), error)) << error;
  for (const char* file : {"game/qoringame.ver", "BattleNpcName.txt", "game/vorbix/qorin/040000.win32.index",
                           "game/vorbix/qorin/040000.win32.dat0", "game/vorbix/qorin/0a0000.win32.dat0"}) {
    std::vector<uint8_t> a = readBytes(first.path() / file), b = readBytes(second.path() / file);
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, b) << file;
  }
}

TEST(DemoGenerator, ListsEveryKindOfCharacter) {
  std::vector<std::string> kinds;
  for (const auto& c : demo::demoCharacters()) kinds.push_back(c.kind);
  for (const char* kind : {"human", "demihuman", "monster", "weapon"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
  EXPECT_EQ(demo::demoCharacters().front().kind, "human");
}

// One frame of each character with the trace on: nothing it loads is missing
// (only the load table's wildcard record names no file), and every constant
// and sampler of every shader it draws with is supplied.
TEST_F(DemoFrame, CharactersFindEveryFileAndShaderInput) {
  QORIN_REQUIRE_FRAME_DEVICE();
  for (Demo d : {Demo::Aldric, Demo::Mira, Demo::Bird, Demo::Blob, Demo::Sword}) {
    TraceCapture capture;
    render(d, "", 0.25f);
    int models = 0;
    for (const std::string& line : capture.lines()) {
      if (line.rfind("Error! Load buffer: ", 0) == 0 && line.find('*') == std::string::npos)
        ADD_FAILURE() << demoName(d) << ": " << line;
      if (line.rfind("not found:", 0) == 0) ADD_FAILURE() << demoName(d) << ": " << line;
      if (line.rfind("FAILED", 0) == 0) ADD_FAILURE() << demoName(d) << ": " << line;
      models += line.rfind("Load buffer: ", 0) == 0 && line.find(".mdl") != std::string::npos;
    }
    EXPECT_GT(models, 0) << demoName(d);
  }
}

TEST_F(DemoFrame, HumansWearTheirWholeOutfitAndPlayEveryKeyAnimation) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const char* const names[] = {"cbbm_id0",         "cbnm_id0",         "cbbm_atk1",
                               "cbnm_01f_lp0",     "cbbm_02f_lp0",     "cbbm_ded",
                               "cbbm_dedpose",     "cbem_dance05_2lp", "cbem_dance01_2lp",
                               "cbem_dance_pellimar_2lp"};
  for (Demo d : {Demo::Aldric, Demo::Mira}) {
    render(d, "", 0);
    CQorinCharactor* c = currentCharacter();
    ASSERT_NE(c, nullptr);
    for (int role : {kRoleBase, kRoleFace, kRoleHair})
      EXPECT_TRUE(c->skeleton(role) && c->skeleton(role)->hasData()) << demoName(d) << " skeleton role " << role;
    int loaded = 0;
    for (int slot = 0; slot < 13; ++slot) loaded += c->model(slot).hasData();
    // Aldric: all but a tail; Mira: a tail but no earrings and no left ring.
    EXPECT_EQ(loaded, d == Demo::Aldric ? 12 : 11) << demoName(d);
    for (const char* name : names) EXPECT_TRUE(c->selectAnimation(name)) << demoName(d) << " " << name;
  }
}

}  // namespace
}  // namespace qorin::test

namespace qorin::test {
namespace {

// The selection dialogs' apply functions over the demo's sheets reach every
// character, and the names expand their markup.
TEST_F(DemoFrame, SheetsReachEveryCharacter) {
  ASSERT_EQ(ui::applyENpcBase(1000168), kKindHuman);
  const demo::HumanLook a = demo::aldric();
  for (int i = 0; i < kCustomizeCount; ++i) EXPECT_EQ(ui::humanBlock().customize[i], a.customize[i]) << i;
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(ui::humanBlock().equipment[slot].setId, a.equipment[slot].set) << slot;
    EXPECT_EQ(ui::humanBlock().equipment[slot].stain, a.equipment[slot].stain) << slot;
  }
  ASSERT_EQ(ui::applyENpcBase(1000169), kKindHuman);
  const demo::HumanLook m = demo::mira();
  EXPECT_EQ(ui::humanBlock().customize[kCustomizeTail], m.customize[kCustomizeTail]);
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(ui::humanBlock().equipment[slot].setId, m.equipment[slot].set) << slot;
    EXPECT_EQ(ui::humanBlock().equipment[slot].variant, m.equipment[slot].variant) << slot;
    EXPECT_EQ(ui::humanBlock().equipment[slot].stain, m.equipment[slot].stain) << slot;
  }
  ASSERT_EQ(ui::applyENpcBase(1000170), kKindDemihuman);
  EXPECT_EQ(ui::demihumanBlock().demihumanId, demo::kDemihumanId);
  EXPECT_EQ(ui::demihumanBlock().equipment[4].setId, demo::kDemihumanSet);
  EXPECT_EQ(ui::applyENpcBase(1000171), kKindMonster);
  EXPECT_EQ(ui::applyBNpcBase(1), kKindMonster);
  EXPECT_EQ(ui::applyBNpcBase(2), kKindHuman);
  EXPECT_EQ(ui::humanBlock().customize[kCustomizeRace], 4);  // the customize row applied
  EXPECT_EQ(ui::humanBlock().equipment[1].stain, 8);
  EXPECT_EQ(ui::applyBNpcBase(3), kKindMonster);
  EXPECT_EQ(ui::monsterBlock().variant, 2);
  EXPECT_EQ(ui::applyMount(1), kKindDemihuman);
  EXPECT_EQ(ui::demihumanBlock().equipment[1].stain, 7);
  EXPECT_EQ(ui::applyCompanion(1), kKindMonster);

  std::string name;
  ASSERT_TRUE(getSheetText("ENpcResident", 1000168, 0, name));
  EXPECT_EQ(name, "Aldric the Wanderer");
  ASSERT_TRUE(getSheetText("ENpcResident", 1000169, 0, name));
  EXPECT_EQ(name, "Mira of Thalvoren");
  ASSERT_TRUE(getSheetText("ENpcResident", 1000170, 0, name));
  EXPECT_EQ(name, "Pip the Bird");
  ASSERT_TRUE(getSheetText("Stain", 3, 2, name));
  EXPECT_EQ(name, "Lake Blue");
}

}  // namespace
}  // namespace qorin::test
