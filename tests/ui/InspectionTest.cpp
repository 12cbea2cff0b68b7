// The inspection dialogs: the kind dialogs' numbers and variant line, typed
// numbers back into the block, and the scene constant rows.
#include <cstring>

#include "UiFixture.h"
#include "chara/CharaPaths.h"
#include "render/SceneConstants.h"
#include "tools/chara/ImcWriter.h"
#include "ui/KindInspection.h"
#include "ui/SceneParameterView.h"

namespace qorin::test {
namespace {

class InspectionTest : public UiTest {};

TEST_F(InspectionTest, MonsterShowsItsNumbersAndVariantLineAndTakesTypedNumbers) {
  tools::ImcWriter imc(0x0001);
  imc.set(2, 0, ImcEntry{7, 12, 0x0123, 45, 0xAB});
  // The file sits at the path built from the block's modelId 8001 and bodyId 42, so refresh finds
  // it.
  archive.addStandard(monsterImcPath(8001, 42), imc.bytes());
  use({});
  MonsterParams block{};
  block.modelId = 8001;
  block.bodyId = 42;
  block.variant = 2;
  ui::KindInspection monster = ui::monsterInspection(block);
  monster.refresh();
  const ui::DialogControls& c = monster.controls();
  EXPECT_EQ(c.text(100), "8001");
  EXPECT_EQ(c.text(101), "42");
  EXPECT_EQ(c.text(102), "2");
  EXPECT_EQ(c.text(200), "v:0007 decal:012 atr:0123 avfx:0045 ?:AB");

  // Nothing changed: nothing written.
  uint32_t writes = c.writes();
  monster.refresh();
  EXPECT_EQ(c.writes(), writes);

  // Typing a variant writes it into the block and reloads the variant line; variant 1 was never
  // set in the file, so the line no longer shows variant 2's values.
  monster.editChanged(102, "1");
  EXPECT_EQ(block.variant, 1);
  EXPECT_EQ(c.text(200), "v:0000 decal:000 atr:03FF avfx:0000 ?:00");  // asked again for 9999
  // Numbers past a field's range clamp rather than wrap: 300 becomes the byte maximum 255 and the
  // edit box is rewritten to show it, and 70000 becomes 65535 for the 16-bit model id.
  monster.editChanged(102, "300");
  EXPECT_EQ(block.variant, 255);
  EXPECT_EQ(c.text(102), "255");
  monster.editChanged(100, "70000");
  EXPECT_EQ(block.modelId, 65535);
  // Text that is no number leaves the field as it was.
  monster.editChanged(101, "x");
  EXPECT_EQ(block.bodyId, 42);
}

// The weapon dialog works on a MonsterParams block and adds a stain box at 103; the human dialog
// fills its controls from the block, but typing into them changes nothing.
TEST_F(InspectionTest, WeaponHasStainAndHumanIsShownOnly) {
  use({});
  MonsterParams weapon{};
  ui::KindInspection w = ui::weaponInspection(weapon);
  w.editChanged(103, "17");
  EXPECT_EQ(weapon.stain, 17);

  HumanParams human{};
  human.customize[3] = 50;
  human.equipment[1] = {6016, 3, 4};
  ui::KindInspection h = ui::humanInspection(human);
  h.refresh();
  EXPECT_EQ(h.controls().text(103), "50");
  EXPECT_EQ(h.controls().text(310), "6016");
  EXPECT_EQ(h.controls().text(200), std::to_string(human.raceCode));
  // The equipment flag line is checked by shape only: its prefix, then exactly 23 more characters.
  EXPECT_EQ(h.controls().text(500).rfind("EquipFlag: ", 0), 0u);
  EXPECT_EQ(h.controls().text(500).size(), std::string("EquipFlag: ").size() + 8 * 3 - 1);
  uint32_t writes = h.controls().writes();
  h.editChanged(103, "7");
  EXPECT_EQ(human.customize[3], 50);
  h.refresh();
  EXPECT_EQ(h.controls().writes(), writes);

  DemihumanParams demi{};
  demi.demihumanId = 1001;
  demi.equipment[4] = {12, 1, 2};
  ui::KindInspection d = ui::demihumanInspection(demi);
  d.refresh();
  EXPECT_EQ(d.controls().text(100), "1001");
  EXPECT_EQ(d.controls().text(240), "12");
  EXPECT_EQ(d.fields()[13].label, "足 set");
}

TEST_F(InspectionTest, SceneParameterRowsReadAndWriteTheBlocks) {
  // Sixteen floats are four four-float registers and twenty are five, matching the register counts
  // passed below.
  const float common[16] = {0.00125f, 0.0025f, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.02f, 1, 1};
  const float instance[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0, 3, 3, 3, 3, 5, 5, 5, 5};
  setShaderConstant("g_CommonParameter", 0xA9442826, common, 4);
  setShaderConstant("g_InstanceParameter", 0x20A30B34, instance, 5);
  ui::SceneParameterView view(ui::constantStoreAccess());
  view.redraw();
  const ui::DialogControls& c = view.controls();
  // Common-block row ids map as 100 + 10 × register + component onto float 4 × register +
  // component, printed with six decimals: 131 is register 3 component 1, so common[13] = 0.02.
  EXPECT_EQ(c.text(100), "0.001250");
  EXPECT_EQ(c.text(131), "0.020000");
  EXPECT_EQ(c.text(ui::kParameterViewWidth), "800.000000");
  EXPECT_EQ(c.text(ui::kParameterViewHeight), "400.000000");
  EXPECT_EQ(c.text(340), "3.000000");  // the fourth register
  EXPECT_EQ(c.text(330), "5.000000");  // the fifth
  EXPECT_EQ(c.text(500), "");          // a block the store does not hold yet
  uint32_t writes = c.writes();
  view.redraw();
  EXPECT_EQ(c.writes(), writes);

  // 122 is register 2 component 2 of the common block, so float 10.
  view.editChanged(122, "0.25");
  // 341 is component 1 of the instance block's register 3 (the row 340 belongs to), so float 13.
  view.editChanged(341, "-2.5");
  const std::vector<float>* stored = findShaderConstant(0xA9442826);
  ASSERT_TRUE(stored);
  EXPECT_FLOAT_EQ((*stored)[10], 0.25f);
  // Only the edited component is stored; the rest of the block keeps its values.
  EXPECT_FLOAT_EQ((*stored)[0], 0.00125f);
  EXPECT_FLOAT_EQ((*findShaderConstant(0x20A30B34))[13], -2.5f);
  // Editing never adds a block the store does not hold.
  EXPECT_EQ(findShaderConstant(0xEF4E7491), nullptr);
}

TEST_F(InspectionTest, SceneParameterEditsReachTheFramesBlocks) {
  // Built without a store access, the view reads and writes the frame's own scene constants.
  ui::SceneParameterView view;
  view.redraw();
  const ui::DialogControls& c = view.controls();
  EXPECT_EQ(c.text(131), "0.020000");  // m_Misc2 as the frame starts it
  EXPECT_EQ(c.text(250), "1.000000");  // g_AmbientParam's sixth register
  EXPECT_EQ(c.text(253), "0.500000");
  view.editChanged(502, "0.75");
  EXPECT_FLOAT_EQ(sceneConstants().lightDirection[0].z, 0.75f);
  // commonParameter[3].y is the value shown at 131, left alone by the edit at 502.
  EXPECT_FLOAT_EQ(sceneConstants().commonParameter[3].y, 0.02f);
}

}  // namespace
}  // namespace qorin::test
