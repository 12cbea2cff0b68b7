// The colour step: which palette entries feed the nine colours and the decal
// colour, and reads past the palette's end.
#include "CharaFixture.h"
#include "tools/chara/CmpWriter.h"

namespace qorin::test {
namespace {

// The palette file that charamakeColours reads.
constexpr const char* kCmpPath = "chara/xls/charamake/human.cmp";

// Expected colour channel: the byte scaled to 0 to 1, then squared (51 gives 0.04). Alpha and the
// decal colour are checked against plain byte / 255 instead.
float lin(int x) { return (x / 255.0f) * (x / 255.0f); }

class CharamakeColours : public CharaTest {
 protected:
  // Each customize byte gets a different palette index (3 to 8), so every colour can be traced
  // back to the entry it came from.
  HumanParams block(int race, int tribe, int sex) {
    HumanParams p;
    p.race() = race;
    p.tribe() = tribe;
    p.sex() = sex;
    p.customize[kCustomizeSkinColour] = 3;
    p.customize[kCustomizeHairColour] = 4;
    p.customize[kCustomizeGroupColour] = 5;
    p.customize[kCustomizeSharedColourA] = 6;
    p.customize[kCustomizeSharedColourB] = 7;
    p.customize[kCustomizeDecalColour] = 8;
    return p;
  }
};

void expectColour(const Vector4& c, float r, float g, float b, float a, const char* what) {
  EXPECT_FLOAT_EQ(c.x, r) << what;
  EXPECT_FLOAT_EQ(c.y, g) << what;
  EXPECT_FLOAT_EQ(c.z, b) << what;
  EXPECT_FLOAT_EQ(c.w, a) << what;
}

// Colour 0 comes from the group colour at the skin index, 3 and 4 from the pair at the hair index,
// and 5 repeats 3. Colour 6 is shared entry 7 with alpha 1, colour 7 is shared entry 6 with alpha
// 0, and 8 is the group's third entry. The decal is not squared: 51 gives 0.2 and 102 gives 0.4.
TEST_F(CharamakeColours, ReadsTheGroupOfRaceTribeAndSex) {
  tools::CmpWriter cmp;
  const int g = tools::CmpWriter::group(3, 6, 1);  // 4*3 + 2*1 + 1 - 2 = 13
  ASSERT_EQ(g, 13);
  cmp.setGroupColour(g, 3, {10, 20, 30, 40});
  cmp.setGroupPair(g, 4, {50, 60, 70, 80}, {90, 100, 110, 120});
  cmp.setGroupThird(g, 5, {130, 140, 150, 160});
  cmp.setShared(6, {1, 2, 3, 4});
  cmp.setShared(7, {5, 6, 7, 8});
  cmp.setDecal(8, {255, 51, 0, 102});
  tools::ArchiveWriter archive;
  archive.addStandard(kCmpPath, cmp.bytes());
  use(archive);

  HumanParams p = block(3, 6, 1);
  Vector4 colours[kCharamakeColourCount], decal;
  charamakeColours(p, colours, decal);
  expectColour(colours[0], lin(10), lin(20), lin(30), 1.0f, "skin (race 3: alpha 1)");
  expectColour(colours[1], 0.0625f, 0.0625f, 0.0625f, 1.0f, "constant");
  expectColour(colours[2], 0, 0, 0, 0, "zero");
  expectColour(colours[3], lin(50), lin(60), lin(70), 80 / 255.0f, "pair first");
  expectColour(colours[4], lin(90), lin(100), lin(110), 120 / 255.0f, "pair second");
  expectColour(colours[5], lin(50), lin(60), lin(70), 80 / 255.0f, "copy of 3");
  expectColour(colours[6], lin(5), lin(6), lin(7), 1.0f, "shared by byte 15");
  expectColour(colours[7], lin(1), lin(2), lin(3), 0.0f, "shared by byte 9");
  expectColour(colours[8], lin(130), lin(140), lin(150), 160 / 255.0f, "group third");
  expectColour(decal, 1.0f, 0.2f, 0.0f, 0.4f, "decal");
  // The block keeps the colour bytes, so a changed palette entry changes it.
  EXPECT_EQ(p.charamake[0], 10);
  // Bytes 36 to 39 of the block hold the decal entry.
  EXPECT_EQ(p.charamake[36], 255);
}

// Races 1 and 5 keep the skin entry's alpha (51 / 255 = 0.2), while race 2 gets alpha 1.
TEST_F(CharamakeColours, SkinAlphaKeptForRacesOneAndFive) {
  tools::CmpWriter cmp;
  for (int race : {1, 5, 2}) cmp.setGroupColour(tools::CmpWriter::group(race, 1, 0), 3, {10, 20, 30, 51});
  tools::ArchiveWriter archive;
  archive.addStandard(kCmpPath, cmp.bytes());
  use(archive);
  Vector4 colours[kCharamakeColourCount], decal;
  for (int race : {1, 5}) {
    HumanParams p = block(race, 1, 0);
    charamakeColours(p, colours, decal);
    EXPECT_FLOAT_EQ(colours[0].w, 0.2f) << race;
  }
  HumanParams p = block(2, 1, 0);
  charamakeColours(p, colours, decal);
  EXPECT_FLOAT_EQ(colours[0].w, 1.0f);
  EXPECT_FLOAT_EQ(colours[0].x, lin(10));
}

// An index past the file reads as zeros. Skin alpha still becomes 1 for race 6, and the shared
// entries are still found.
TEST_F(CharamakeColours, ReadsPastThePaletteGiveZero) {
  tools::CmpWriter cmp;
  cmp.setShared(7, {5, 6, 7, 8});
  cmp.setDecal(8, {255, 255, 255, 255});
  tools::ArchiveWriter archive;
  archive.addStandard(kCmpPath, cmp.bytes());  // one group only
  use(archive);
  HumanParams p = block(6, 12, 1);  // group 25, far past the file
  p.customize[kCustomizeDecalColour] = 255;   // in the file, never written
  Vector4 colours[kCharamakeColourCount], decal;
  charamakeColours(p, colours, decal);
  expectColour(colours[0], 0, 0, 0, 1.0f, "skin");
  expectColour(colours[3], 0, 0, 0, 0, "pair");
  expectColour(colours[8], 0, 0, 0, 0, "third");
  expectColour(colours[6], lin(5), lin(6), lin(7), 1.0f, "shared");
  expectColour(decal, 0, 0, 0, 0, "decal 255");

  HumanParams bad = block(0, 0, 0);  // not derived: a negative group
  charamakeColours(bad, colours, decal);
  expectColour(colours[3], 0, 0, 0, 0, "negative group");
}

// With no palette file every colour is zero, and race 1 keeps that zero alpha. Colour 1 is the
// constant 0.0625 either way.
TEST_F(CharamakeColours, MissingPaletteGivesZeroColours) {
  useEmpty();
  HumanParams p = block(1, 1, 0);
  Vector4 colours[kCharamakeColourCount], decal;
  charamakeColours(p, colours, decal);
  expectColour(colours[0], 0, 0, 0, 0, "skin, race 1 alpha from the zero colour");
  expectColour(colours[1], 0.0625f, 0.0625f, 0.0625f, 1.0f, "constant");
  expectColour(decal, 0, 0, 0, 0, "decal");
}

}  // namespace
}  // namespace qorin::test
