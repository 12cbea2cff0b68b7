// "EquipBox" and "PcWeaponBox": which list an item goes to, what an item and
// a dye write, and the weapon's other-hand rule.
#include <cstring>

#include "ItemSheets.h"
#include "ui/EquipEdit.h"
#include "ui/PcWeaponBox.h"
#include "ui/WeaponBox.h"
#include "ui/WeaponPick.h"

namespace qorin::test {
namespace {

std::vector<uint32_t> rows(const ui::ChoiceList& list) {
  std::vector<uint32_t> r;
  for (const ui::ChoiceItem& i : list.items()) r.push_back(i.rowId);
  return r;
}

class EquipTest : public UiTest {
 protected:
  void write() { use({&s.item, &s.stain, &s.uiCategory}); }
  ItemSheets s;
};

TEST_F(EquipTest, SlotCategoriesChooseTheLists) {
  const struct {
    uint32_t category;
    std::vector<int> lists;
  } cases[] = {
      {0, {}},      {1, {120}},        {2, {121}},  {3, {100}},  {4, {101}},  {5, {102}},  {6, {122}},
      {7, {103}},   {8, {104}},        {9, {105}},  {10, {106}}, {11, {107}}, {12, {108, 109}},
      {13, {120}},  {14, {120}},       {15, {101}}, {16, {101}}, {17, {}},    {18, {103}}, {19, {101}},
      {20, {101}},  {21, {101}},       {22, {}},    {23, {}},    {255, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::equipListsForCategory(c.category), c.lists) << c.category;
    s.addItem(100 + c.category, "Item " + std::to_string(c.category), 0, c.category, false, 0);
  }
  s.addItem(99, "", 0, 12, false, 0);  // no name: listed nowhere
  write();
  HumanParams block{};
  ui::EquipEdit edit;
  edit.create(&block, ui::readItemCatalogue());
  EXPECT_EQ(rows(*edit.findList(108)), (std::vector<uint32_t>{112}));
  EXPECT_EQ(rows(*edit.findList(109)), (std::vector<uint32_t>{112}));
  EXPECT_EQ(rows(*edit.findList(101)), (std::vector<uint32_t>{104, 115, 116, 119, 120, 121}));
  EXPECT_EQ(rows(*edit.findList(120)), (std::vector<uint32_t>{101, 113, 114}));
  EXPECT_EQ(rows(*edit.findList(122)), (std::vector<uint32_t>{106}));
}

TEST_F(EquipTest, ItemAndDyeOnTheSlot) {
  s.addStains();
  s.addItem(1, "Plain Ring", 0, 12, false, ItemSheets::model(51, 0, 2, 9));
  s.addItem(2, "Dyeable Coat", 0, 4, true, ItemSheets::model(6016, 0, 3, 4));
  write();
  HumanParams block{};
  ui::EquipEdit edit;
  edit.create(&block, ui::readItemCatalogue());
  const ui::ChoiceList& stains = *edit.findList(208);
  EXPECT_EQ(rows(stains), (std::vector<uint32_t>{0, 1, 3}));
  EXPECT_EQ(stains.item(1).text, "Snow White");

  // An undyeable item disables its dye list and keeps the stain of its model.
  edit.stainSelected(209, 2);  // a dye chosen before the item
  edit.itemSelected(109, 0);
  EXPECT_EQ(block.equipment[9].setId, 51);
  EXPECT_EQ(block.equipment[9].variant, 2);
  EXPECT_EQ(block.equipment[9].stain, 9);
  EXPECT_FALSE(edit.findList(209)->enabled());
  EXPECT_EQ(block.equipment[8].setId, 0);  // the other ring list is its own

  // A dyeable one takes the model's stain until a dye is chosen.
  edit.itemSelected(101, 0);
  EXPECT_EQ(block.equipment[1].setId, 6016);
  EXPECT_EQ(block.equipment[1].stain, 4);
  EXPECT_TRUE(edit.findList(201)->enabled());
  edit.stainSelected(201, 2);
  EXPECT_EQ(block.equipment[1].stain, 3);
  edit.stainSelected(201, 0);  // the empty entry: no dye
  EXPECT_EQ(block.equipment[1].stain, 0);
  // The ids were derived after the change.
  EXPECT_NE(block.raceCode, 0);

  // A dye without an item, or a slot out of range, writes nothing.
  HumanParams before = block;
  edit.stainSelected(203, 1);
  edit.applySlot(10);
  edit.applySlot(-1);
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST_F(EquipTest, WeaponCategoriesWeaponsAndTheOtherHand) {
  s.addStains();
  s.uiCategory.setText(1, 0, "Sword");
  s.uiCategory.setText(27, 0, "Tool");
  s.addItem(10, "Sword A", 1, 13, true, ItemSheets::model(201, 3, 4, 0x1F), ItemSheets::model(301, 5, 6, 0x22));
  s.addItem(11, "Sword B", 1, 13, false, ItemSheets::model(202, 1, 1, 0x05));
  s.addItem(12, "Hammer", 27, 1, false, ItemSheets::model(501, 1, 1, 0));
  s.addItem(13, "", 1, 13, false, ItemSheets::model(999, 1, 1, 0));
  write();
  ui::characterChoice() = CharacterChoice{};
  MonsterParams block{};
  int told = 0;
  ui::WeaponPick pick;
  pick.setChangedHandler([&] { ++told; });
  std::vector<ui::ItemRecord> items = ui::readItemCatalogue();
  pick.create(&block, &items);

  const ui::ChoiceList& categories = *pick.findList(ui::kWeaponCategoryList);
  ASSERT_EQ(categories.size(), 37u);
  EXPECT_EQ(categories.item(0).rowId, 2u);
  EXPECT_EQ(categories.item(1).text, "Sword");
  EXPECT_EQ(categories.item(30).rowId, 27u);
  EXPECT_EQ(categories.item(31).rowId, 27u);
  EXPECT_TRUE(pick.findList(ui::kWeaponList)->empty());  // no category yet

  pick.categorySelected(1);
  EXPECT_EQ(rows(*pick.findList(ui::kWeaponList)), (std::vector<uint32_t>{10, 11}));
  pick.categorySelected(30);
  EXPECT_EQ(rows(*pick.findList(ui::kWeaponList)), (std::vector<uint32_t>{12}));
  pick.categorySelected(1);

  // A weapon whose second model is 0 disables "other hand".
  pick.weaponSelected(1);
  EXPECT_EQ(block.modelId, 202);
  EXPECT_EQ(block.bodyId, 1);
  EXPECT_EQ(block.stain, 5);
  EXPECT_FALSE(pick.otherHandEnabled());
  EXPECT_FALSE(pick.findList(ui::kWeaponStainList)->enabled());
  EXPECT_EQ(ui::characterKind(), 4);
  EXPECT_EQ(told, 1);

  pick.weaponSelected(0);
  EXPECT_TRUE(pick.otherHandEnabled());
  EXPECT_EQ(block.modelId, 201);
  EXPECT_EQ(block.bodyId, 3);
  EXPECT_EQ(block.variant, 4);
  EXPECT_EQ(block.stain, 0x0F);  // only bits 48 to 51
  pick.otherHandClicked(true);
  EXPECT_EQ(block.modelId, 301);
  EXPECT_EQ(block.bodyId, 5);
  EXPECT_EQ(block.variant, 6);
  EXPECT_EQ(block.stain, 0x02);
  pick.stainSelected(2);
  EXPECT_EQ(block.stain, 3);
  pick.otherHandClicked(false);
  EXPECT_EQ(block.modelId, 201);
  EXPECT_EQ(block.stain, 3);  // the chosen dye stays on a dyeable weapon
  EXPECT_EQ(told, 5);
}

TEST_F(EquipTest, WeaponDialogRefreshesTheWeaponBox) {
  s.uiCategory.setText(1, 0, "Sword");
  s.addItem(10, "Sword A", 1, 13, false, ItemSheets::model(201, 3, 4, 0));
  write();
  ui::createDialogs();
  auto& box = static_cast<ui::PcWeaponBox&>(*ui::dialog(ui::DialogId::PcWeaponBox));
  auto& weapon = static_cast<ui::WeaponBox&>(*ui::dialog(ui::DialogId::WeaponBox));
  box.pick().categorySelected(1);
  box.onCommand(ui::kWeaponCommandFill);
  box.pick().weaponSelected(0);
  EXPECT_EQ(ui::weaponBlock().modelId, 201);
  EXPECT_EQ(weapon.inspection().controls().text(100), "201");
  EXPECT_EQ(weapon.inspection().controls().text(101), "3");
}

}  // namespace
}  // namespace qorin::test
