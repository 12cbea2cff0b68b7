// "PcBox": clamping, the bits a control owns, the sex - tribe - race table,
// the odd-eye rules and refreshes that find nothing to write.
#include <cstring>
#include <set>

#include "UiFixture.h"
#include "ui/PcEdit.h"

namespace qorin::test {
namespace {

class PcEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    block.race() = 1;
    block.tribe() = 1;
    block.bodyType() = 1;
    block.face() = 1;
    edit.create(&block);
  }
  const ui::DialogControls& c() const { return edit.controls(); }
  HumanParams block{};
  ui::PcEdit edit;
};

TEST_F(PcEditTest, EditsClampToByteAndKeepTheBitsTheyDoNotOwn) {
  edit.editChanged(7703, "300");  // "身長(%)"
  EXPECT_EQ(block.customize[3], 255);
  EXPECT_EQ(c().text(7703), "255");
  edit.editChanged(7703, "99999999999999");
  EXPECT_EQ(block.customize[3], 255);
  edit.editChanged(7703, "42");
  EXPECT_EQ(block.customize[3], 42);
  // Text that is no unsigned number changes nothing.
  for (const char* text : {"", "-1", "4x", "0x10", " "}) {
    edit.editChanged(7703, text);
    EXPECT_EQ(block.customize[3], 42) << text;
  }
  // "体格(%)": low 7 bits; "メッシュ" owns bit 7 of the same byte.
  block.customize[7] = 0x80;
  edit.editChanged(500, "255");
  EXPECT_EQ(block.customize[7], 0xFF);
  edit.editChanged(500, "3");
  EXPECT_EQ(block.customize[7], 0x83);
  edit.checkClicked(577, false);
  EXPECT_EQ(block.customize[7], 0x03);
  EXPECT_FALSE(c().checked(577));
  edit.checkClicked(588, true);  // "反転": bit 7 of the face paint
  EXPECT_EQ(block.customize[24], 0x80);
  // "耳飾りの色/刺青の色" stores nothing.
  HumanParams before = block;
  edit.editChanged(ui::kPcEarringColour, "77");
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST_F(PcEditTest, FaceFeatureBitsSetWithoutRefreshing) {
  for (int bit = 0; bit < 8; ++bit) {
    edit.checkClicked(1170 + bit, true);
    EXPECT_EQ(block.customize[12], (2u << bit) - 1) << bit;
  }
  edit.checkClicked(1177, false);  // "レガシーマーク"
  EXPECT_EQ(block.customize[12], 0x7F);
  // No refresh ran: an outside change stays unshown until the next one.
  block.customize[3] = 9;
  edit.checkClicked(1170, false);
  EXPECT_NE(c().text(7703), "9");
  edit.refresh();
  EXPECT_EQ(c().text(7703), "9");
}

TEST_F(PcEditTest, RaceComboTable) {
  // Entry: race, sex, tribe, race code as the combo writes them.
  const uint16_t kCodes[12][2] = {{101, 201},   {301, 401}, {501, 601}, {501, 601}, {1001, 1101}, {1001, 1101},
                                  {701, 801},   {701, 801}, {901, 1001}, {901, 1001}, {1301, 1401}, {1301, 1401}};
  std::set<std::string> texts;
  for (int i = 0; i < ui::kRaceChoiceCount; ++i) {
    const ui::RaceChoice& r = ui::raceChoices()[i];
    EXPECT_EQ(r.race, i / 4 + 1) << i;
    EXPECT_EQ(r.sex, i % 2) << i;
    EXPECT_EQ(r.tribe, i / 2 + 1) << i;
    EXPECT_EQ(r.raceCode, kCodes[i / 2][i % 2]) << i;
    std::string text = r.text;
    EXPECT_NE(text.find(i % 2 ? "♀" : "♂"), std::string::npos) << text;
    EXPECT_NE(text.find("部族" + std::to_string(i / 2 + 1) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("種族" + std::to_string(i / 4 + 1)), std::string::npos) << text;
    texts.insert(text);

    block.customize[22] = 0x85;
    block.bodyType() = 4;
    edit.raceChosen(i);
    EXPECT_EQ(block.race(), r.race);
    EXPECT_EQ(block.sex(), r.sex);
    EXPECT_EQ(block.tribe(), r.tribe);
    EXPECT_EQ(block.bodyType(), 1);
    EXPECT_EQ(block.customize[22], 0x05);
    EXPECT_EQ(edit.raceEntry(), i);  // sex + 2 x tribe - 2
  }
  EXPECT_EQ(texts.size(), 24u);
  edit.raceChosen(21);
  EXPECT_EQ(block.raceCode, 1401);
}

TEST_F(PcEditTest, OddEyeRules) {
  // Clear: a new right-eye colour is the left-eye colour too.
  edit.editChanged(ui::kPcRightEye, "12");
  EXPECT_EQ(block.customize[9], 12);
  EXPECT_EQ(block.customize[15], 12);
  EXPECT_FALSE(c().enabled(ui::kPcLeftEye));
  EXPECT_FALSE(c().checked(ui::kPcOddEye));
  // Ticked: left is right + 1, and its edit box opens.
  edit.checkClicked(ui::kPcOddEye, true);
  EXPECT_EQ(block.customize[15], 13);
  EXPECT_TRUE(c().enabled(ui::kPcLeftEye));
  EXPECT_TRUE(c().checked(ui::kPcOddEye));
  EXPECT_EQ(c().text(ui::kPcLeftEye), "13");
  // Now the eyes are edited apart.
  edit.editChanged(ui::kPcRightEye, "20");
  edit.editChanged(ui::kPcLeftEye, "30");
  EXPECT_EQ(block.customize[9], 20);
  EXPECT_EQ(block.customize[15], 30);
  // Cleared: one colour again.
  edit.checkClicked(ui::kPcOddEye, false);
  EXPECT_EQ(block.customize[15], 20);
  EXPECT_FALSE(c().enabled(ui::kPcLeftEye));
  // A block that arrives with odd eyes shows them ticked.
  block.customize[15] = 1;
  edit.refresh();
  EXPECT_TRUE(c().checked(ui::kPcOddEye));
  EXPECT_TRUE(c().enabled(ui::kPcLeftEye));
}

TEST_F(PcEditTest, RefreshThatFindsEverythingShownWritesNothing) {
  for (int i = 5; i < 26; ++i) block.customize[i] = static_cast<uint8_t>(i * 37);
  edit.refresh();
  uint32_t writes = c().writes();
  HumanParams after = block;
  edit.refresh();
  edit.refresh();
  EXPECT_EQ(c().writes(), writes);
  EXPECT_EQ(std::memcmp(&after, &block, sizeof block), 0);
  // A typed number that equals the byte is not written back over.
  edit.editChanged(7707, std::to_string(block.customize[10]));
  EXPECT_EQ(c().writes(), writes);
}

TEST_F(PcEditTest, RefreshClampsThroughTheIdDerivation) {
  edit.editChanged(780, "9");  // "目": low 7 bits clamped to 5
  EXPECT_EQ(block.customize[16] & 0x7F, 5);
  EXPECT_EQ(c().text(780), "5");
}

}  // namespace
}  // namespace qorin::test
