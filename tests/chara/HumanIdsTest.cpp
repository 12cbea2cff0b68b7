// Race code, face, tail and the clamping of the customize bytes.
#include "CharaFixture.h"
#include "chara/HumanIds.h"

namespace qorin::test {
namespace {

// Builds a block with only race, tribe, sex and body type set and face 1; all other fields keep
// their defaults.
HumanParams customize(int race, int tribe, int sex, int bodyType) {
  HumanParams p;
  p.race() = race;
  p.tribe() = tribe;
  p.sex() = sex;
  p.bodyType() = bodyType;
  p.face() = 1;
  return p;
}

// Tribe and sex pick the base code, for example tribe 2 with sex 1 gives 401. Body type 4 changes
// the last digits (404) and 2 gives 102, while 3 and 5 stay at 101. Tail bit 0x80 adds 9000 for
// race 1 (9101, 9204) but is ignored for race 2.
TEST(HumanIds, RaceCodeByTribeBodyTypeAndSex) {
  struct Case {
    int race, tribe, sex, bodyType, tail, expected;
  } cases[] = {
      {1, 1, 0, 1, 0, 101},      {1, 2, 0, 1, 0, 301},     {2, 3, 0, 1, 0, 501},  {2, 4, 1, 1, 0, 601},
      {3, 5, 0, 1, 0, 1101},     {3, 6, 1, 1, 0, 1201},    {4, 7, 0, 1, 0, 701},  {4, 8, 1, 1, 0, 801},
      {5, 9, 0, 1, 0, 901},      {5, 10, 1, 1, 0, 1001},   {6, 11, 0, 1, 0, 1301}, {6, 12, 1, 1, 0, 1401},
      {2, 2, 1, 4, 0, 404},      {1, 1, 0, 2, 0, 102},     {1, 1, 0, 3, 0, 101},  {1, 1, 0, 5, 0, 101},
      {1, 1, 0, 1, 0x80, 9101},  {1, 1, 1, 4, 0x80, 9204}, {2, 1, 0, 1, 0x80, 101},
  };
  for (const Case& c : cases) {
    HumanParams p = customize(c.race, c.tribe, c.sex, c.bodyType);
    p.customize[kCustomizeTail] = c.tail;
    // The message lists race, tribe, sex and body type so a failing row can be found.
    EXPECT_EQ(humanRaceCode(p), c.expected) << c.race << "/" << c.tribe << "/" << c.sex << "/" << c.bodyType;
  }
}

// Face 5 becomes 105 for tribe 2, 95 for body type 3 and 195 with both, while faces 101 and 150
// come back unchanged.
TEST(HumanIds, FaceIds) {
  struct Case {
    int face, tribe, bodyType, expected;
  } cases[] = {{5, 2, 1, 105}, {5, 1, 3, 95}, {150, 2, 3, 150}, {5, 2, 3, 195}, {100, 1, 1, 100}, {101, 2, 1, 101}};
  for (const Case& c : cases) {
    HumanParams p = customize(1, c.tribe, 0, c.bodyType);
    p.face() = c.face;
    EXPECT_EQ(humanFaceId(p), c.expected) << c.face << "/" << c.tribe << "/" << c.bodyType;
  }
}

// Only races 4 and 6 get a tail. Tribe 12 adds 100 (3 gives 103), and race 4 drops bit 0x80 (0x84
// gives 4). Races 1 and 2 give 0.
TEST(HumanIds, TailIds) {
  struct Case {
    int race, tribe, tail, expected;
  } cases[] = {{6, 12, 0x03, 103}, {6, 11, 0x03, 3}, {2, 3, 0x05, 0}, {4, 7, 0x84, 4}, {1, 1, 0x83, 0}};
  for (const Case& c : cases) {
    HumanParams p = customize(c.race, c.tribe, 0, 1);
    p.customize[kCustomizeTail] = c.tail;
    EXPECT_EQ(humanTailId(p), c.expected) << c.race << "/" << c.tribe;
  }
}

// Out-of-range race, tribe, sex, body type and face all reset to their first valid value. Cheek 9
// becomes 3, nose 6 becomes 5, and eye 0x86 keeps bit 7 and becomes 0x85.
TEST(HumanIds, ClampsCustomizeBytes) {
  HumanParams p;
  p.race() = 7;
  p.tribe() = 13;
  p.sex() = 2;
  p.bodyType() = 6;
  p.face() = 0;
  p.customize[kCustomizeMouth] = 0x87;   // low bits 7 > 3: keeps bit 7, becomes 3
  p.customize[kCustomizeCheek] = 9;
  p.customize[kCustomizeNose] = 6;
  p.customize[kCustomizeEye] = 0x86;     // keeps bit 7 and bit 2
  clampCustomize(p);
  EXPECT_EQ(p.race(), 1);
  EXPECT_EQ(p.tribe(), 1);
  EXPECT_EQ(p.sex(), 0);
  EXPECT_EQ(p.bodyType(), 1);
  EXPECT_EQ(p.face(), 1);
  EXPECT_EQ(p.customize[kCustomizeMouth], 0x83);
  EXPECT_EQ(p.customize[kCustomizeCheek], 3);
  EXPECT_EQ(p.customize[kCustomizeNose], 5);
  EXPECT_EQ(p.customize[kCustomizeEye], 0x85);

  // A block already in range must come back byte-for-byte unchanged, checked with memcmp.
  HumanParams ok = customize(6, 12, 1, 5);
  ok.customize[kCustomizeMouth] = 0x83;
  ok.customize[kCustomizeEye] = 0x05;
  HumanParams before = ok;
  clampCustomize(ok);
  EXPECT_EQ(std::memcmp(&ok, &before, sizeof ok), 0);
}

class DeriveHumanIds : public CharaTest {};

// Without tables, race 6, tribe 12, sex 1 gives 1401, face 3 becomes 103 and tail 2 becomes 102.
// Slots whose set id is 0 keep the model race they had, and the ten variant entries get mask
// 0x03FF and material version 0.
TEST_F(DeriveHumanIds, FillsIdsModelRacesAndDefaultVariantsWithoutTables) {
  useEmpty();
  HumanParams p = customize(6, 12, 1, 1);
  p.hairstyle() = 7;
  p.face() = 3;
  p.customize[kCustomizeTail] = 2;
  p.equipment[kSlotHead].setId = 0;
  p.modelRace[kSlotHead] = 777;  // slot 0 with set id 0 keeps what it had
  p.modelRace[kSlotEars] = 555;
  p.equipment[kSlotNeck].setId = 12;
  deriveHumanIds(p);
  EXPECT_EQ(p.raceCode, 1401);
  EXPECT_EQ(p.hairId, 7);
  EXPECT_EQ(p.faceId, 103);
  EXPECT_EQ(p.tailId, 102);
  EXPECT_EQ(p.modelRace[kSlotHead], 777);
  EXPECT_EQ(p.modelRace[kSlotEars], 555);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(p.modelRace[slot], 101) << slot;  // even family 1: tries 201, then 101
  // Neck set 12 has no accessory table to consult, so it ends at 101.
  EXPECT_EQ(p.modelRace[kSlotNeck], 101);
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(p.variants[slot].attributeMask, 0x03FF) << slot;
    EXPECT_EQ(p.variants[slot].materialVersion, 0) << slot;
  }
}

}  // namespace
}  // namespace qorin::test
