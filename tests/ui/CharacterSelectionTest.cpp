// The selection dialog's four lists, its initial choice and what a choice
// sets off; and the list state with its filter.
#include "SelectionSheets.h"
#include "ui/CharacterBox.h"
#include "ui/CharacterSelection.h"
#include "ui/MonsterBox.h"

namespace qorin::test {
namespace {

using ui::ChoiceList;

// Collects the item texts in list order, so a whole list can be compared in one check.
std::vector<std::string> texts(const ChoiceList& list) {
  std::vector<std::string> t;
  for (const ui::ChoiceItem& i : list.items()) t.push_back(i.text);
  return t;
}

// Each test fills the sheets first and calls write() last, because write() is what adds the
// SelectionSheets writers and the two named sheets to the archive.
class CharacterSelectionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    resident.addLanguage(1);
    bNpcName.addLanguage(1);
  }
  void write() {
    for (const tools::SheetWriter* w : s.all()) w->addTo(archive);
    use({&resident, &bNpcName});
  }
  SelectionSheets s;
  tools::SheetWriter resident{sheet("ENpcResident", {kText, kU8}, {{0, 10}, {1000000, 5000}})};
  tools::SheetWriter bNpcName{sheet("BNpcName", {kText}, {{0, 200}})};
};

TEST_F(CharacterSelectionTest, EventListNamesEmptyRowsAndStartsAtTheLaterInitialRow) {
  resident.setText(1, 0, "First", 1);
  resident.setText(2, 0, "", 1);
  resident.setText(1000168, 0, "Guide", 1);
  resident.setText(1002440, 0, "Guard" + tools::lineBreakRecord() + "B", 1);
  resident.setText(1002441, 0, "Last", 1);
  write();
  ChoiceList list;
  int initial = ui::fillEventNpcList(list);
  // Row 2's empty name shows as "(#2)", and the line-break record in row 1002440 becomes "\r\n".
  // Both 1000168 and 1002440 are present, and the list starts at the later of them, index 3.
  EXPECT_EQ(texts(list), (std::vector<std::string>{"First", "(#2)", "Guide", "Guard\r\nB", "Last"}));
  EXPECT_EQ(initial, 3);
  EXPECT_EQ(list.item(3).rowId, 1002440u);
}

TEST_F(CharacterSelectionTest, BattleListUsesTheNamesFile) {
  for (uint32_t r = 1; r <= 12; ++r) s.bNpcBase.setNumber(r, 0, 0);
  for (uint32_t n = 1; n < 200; ++n) bNpcName.setText(n, 0, "N" + std::to_string(n), 1);
  write();
  workInFolder();
  // The comment line is skipped. "3=0" leaves row 3 nameless and shifts rows 4 to 9 onto name ids
  // 3 to 8. "10=100" renames row 10 to 100, so rows 11 and 12 get 101 and 102. Each text reads
  // "#row #nameId name".
  writeNamesFile("// names\r\n3=0\r\n10=100");
  ChoiceList list;
  ui::fillBattleNpcList(list);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.item(0).text, "#1 #1 N1");
  EXPECT_EQ(list.item(2).text, "#3 #0 (no name)");
  EXPECT_EQ(list.item(3).text, "#4 #3 N3");
  EXPECT_EQ(list.item(8).text, "#9 #8 N8");
  EXPECT_EQ(list.item(9).text, "#10 #100 N100");
  EXPECT_EQ(list.item(11).text, "#12 #102 N102");
  EXPECT_EQ(list.item(11).rowId, 12u);
}

TEST_F(CharacterSelectionTest, BattleListWithoutNamesFileUsesOwnRowIds) {
  s.bNpcBase.setNumber(5, 0, 0);
  s.bNpcBase.setNumber(19, 0, 0);
  bNpcName.setText(5, 0, "Five", 1);
  write();
  workInFolder();
  ChoiceList list;
  ui::fillBattleNpcList(list);
  // Without a names file, each row's name id equals its own row id, and row 19 has no BNpcName
  // text, so it shows "(no name)".
  EXPECT_EQ(texts(list), (std::vector<std::string>{"#5 #5 Five", "#19 #19 (no name)"}));
}

TEST_F(CharacterSelectionTest, MountAndMinionLists) {
  const struct {
    uint32_t row;
    const char* name;
    uint8_t c11, c12;
  } mounts[] = {{1, "Horse", 1, 1}, {2, "", 1, 1}, {3, "Cart", 0, 1}, {4, "Boat", 1, 0}, {5, "Bird", 2, 3}};
  for (auto& m : mounts) {
    s.mount.setText(m.row, 0, m.name);
    s.mount.setNumber(m.row, 11, m.c11);
    s.mount.setNumber(m.row, 12, m.c12);
  }
  s.companion.setText(1, 0, "Cat");
  s.companion.setText(2, 0, "");
  s.companion.setText(3, 0, "Dog");
  write();
  ChoiceList mountList, minionList;
  ui::fillMountList(mountList);
  ui::fillMinionList(minionList);
  // A mount is listed only when its name is non-empty and columns 11 and 12 are both nonzero. Row
  // 2 has no name, Cart has 0 in column 11 and Boat has 0 in column 12, which leaves Horse and
  // Bird. Minions drop only the empty name.
  EXPECT_EQ(texts(mountList), (std::vector<std::string>{"Horse", "Bird"}));
  EXPECT_EQ(texts(minionList), (std::vector<std::string>{"Cat", "Dog"}));
}

TEST_F(CharacterSelectionTest, MissingSheetsLeaveListsEmpty) {
  // The archive is written with none of the sheets added, so every list stays empty, the handler
  // is never called, the kind stays 0 and selecting a mount returns 0.
  ASSERT_TRUE(archive.write(dir.folder()));
  setArchiveGameFolder(dir.folder());
  workInFolder();
  ui::CharacterSelection selection;
  int calls = 0;
  selection.setChosenHandler([&](int) { ++calls; });
  selection.create();
  for (int id : {ui::kListEventNpc, ui::kListBattleNpc, ui::kListMount, ui::kListMinion})
    EXPECT_TRUE(selection.list(id).empty()) << id;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ui::characterKind(), 0);
  EXPECT_EQ(selection.select(ui::kListMount, 0), 0);
}

TEST_F(CharacterSelectionTest, InitialChoiceAndSelectionsStoreTheKindAndTellTheHandler) {
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  s.modelRow(3, 4, 2101, 1, 1, 0, 0);
  resident.setText(1000168, 0, "Guide", 1);
  s.eNpcBase.setNumber(1000168, 35, 2);
  s.mount.setText(1, 0, "Wagon");
  s.mount.setNumber(1, 8, 3);
  s.mount.setNumber(1, 11, 1);
  s.mount.setNumber(1, 12, 1);
  write();
  workInFolder();
  std::vector<int> told;
  ui::CharacterSelection selection;
  selection.setChosenHandler([&](int kind) { told.push_back(kind); });
  selection.create();
  // create() picks index 0, the Guide row, whose column 35 is 2. The test expects kind 3 and
  // monster model 8001, both given to modelRow 2. The mount's column 8 is 3, and the test expects
  // kind 4 and weapon model 2101, both given to modelRow 3. Both choices reach the handler, giving
  // {3, 4}.
  EXPECT_EQ(selection.list(ui::kListEventNpc).selected(), 0);
  EXPECT_EQ(ui::characterKind(), 3);
  EXPECT_EQ(ui::monsterBlock().modelId, 8001);
  EXPECT_EQ(selection.select(ui::kListMount, 0), 4);
  EXPECT_EQ(ui::characterKind(), 4);
  EXPECT_EQ(ui::weaponBlock().modelId, 2101);
  EXPECT_EQ(told, (std::vector<int>{3, 4}));
}

TEST_F(CharacterSelectionTest, ChoiceInTheDialogRefreshesTheKindDialogAndHidesTheKindDialogs) {
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  resident.setText(1000168, 0, "Guide", 1);
  s.eNpcBase.setNumber(1000168, 35, 2);
  write();
  workInFolder();
  ui::createDialogs();
  EXPECT_EQ(ui::characterKind(), 3);  // the initial choice
  // The block is cleared before the dialog is shown, so "0" proves the dialog reads the block when
  // it is shown and "8001" proves the choice refreshed it.
  ui::monsterBlock() = {};
  ui::showDialog(ui::DialogId::MonsterBox);
  ui::showDialog(ui::DialogId::HumanBox);
  auto& box = static_cast<ui::CharacterBox&>(*ui::dialog(ui::DialogId::CharacterBox));
  auto& monster = static_cast<ui::MonsterBox&>(*ui::dialog(ui::DialogId::MonsterBox));
  EXPECT_EQ(monster.inspection().controls().text(100), "0");  // refreshed when shown
  box.selection().select(ui::kListEventNpc, 0);
  EXPECT_EQ(ui::characterKind(), 3);
  EXPECT_EQ(monster.inspection().controls().text(100), "8001");
  EXPECT_EQ(monster.inspection().controls().text(101), "42");
  EXPECT_EQ(monster.inspection().controls().text(102), "5");
  EXPECT_EQ(monster.inspection().controls().text(200), "v:0000 decal:000 atr:03FF avfx:0000 ?:00");
  EXPECT_FALSE(monster.visible());
  EXPECT_FALSE(ui::dialog(ui::DialogId::HumanBox)->visible());
}

TEST(ChoiceListTest, FilterNarrowsWhatIsShownNotTheSelection) {
  ChoiceList list;
  list.add(10, "Guard Captain");
  list.add(11, "guard");
  list.add(12, "Merchant");
  list.add(13, "衛兵");
  // Index 2 (Merchant, row 12) is selected before filtering. The filter matches "GUARD" against
  // both ASCII spellings regardless of case, and matches "衛" as a substring, while the selection
  // stays on Merchant. select(7) is out of range and leaves -1, and findRow maps row id 13 back to
  // index 3.
  list.select(2);
  list.setFilter("GUARD");
  EXPECT_EQ(list.shown(), (std::vector<int>{0, 1}));
  EXPECT_EQ(list.selection()->rowId, 12u);
  list.setFilter("衛");
  EXPECT_EQ(list.shown(), (std::vector<int>{3}));
  list.setFilter("");
  EXPECT_EQ(list.shown().size(), 4u);
  list.select(7);
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(list.findRow(13), 3);
}

}  // namespace
}  // namespace qorin::test
