// The apply functions of the selection dialog, on sheets from the writer.
#include <cstring>

#include "SelectionSheets.h"
#include "chara/SelectionSheet.h"
#include "ui/CharacterChoice.h"
#include "ui/SelectionApply.h"

namespace qorin::test {
namespace {

using ui::demihumanBlock;
using ui::humanBlock;
using ui::monsterBlock;
using ui::weaponBlock;

// Fills sheets in s, writes them into an archive folder and points archive reading at it before
// the apply functions run.
class SelectionApply : public UiTest {
 protected:
  // The archive holds the rows as they stand at this call, so every row must be set before it; the
  // ASSERT only leaves this helper.
  void write() {
    std::vector<const tools::SheetWriter*> all = s.all();
    for (const tools::SheetWriter* w : all) w->addTo(archive);
    ASSERT_TRUE(archive.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }
  // Reads an entry's first four bytes as one word so a whole entry can be compared to a sheet
  // word; 0x06020003 holds set 0x0003, variant 0x02 and stain 0x06 in the top byte.
  static uint32_t entryWord(const EquipmentEntry& e) {
    uint32_t v;
    std::memcpy(&v, &e, 4);
    return v;
  }
  SelectionSheets s;
};

TEST_F(SelectionApply, ModelCharaFillsTheBlockOfItsKind) {
  // modelRow(row, kind, model, body, variant, word, stain): applyModelChara returns the kind and
  // fills the block it names, 2 the demihuman block with the word as equipment[0]'s set id, 3 the
  // monster block with the word in unused4, 4 the weapon block.
  s.modelRow(1, 2, 701, 0, 3, 6011, 9);
  s.modelRow(2, 3, 8001, 42, 5, 0xBEEF, 7);
  s.modelRow(3, 4, 2101, 250, 6, 12, 8);
  s.modelRow(4, 1, 55, 1, 1, 1, 1);
  s.modelRow(5, 9, 55, 1, 1, 1, 1);
  write();

  EXPECT_EQ(ui::applyModelChara(1), 2);
  EXPECT_EQ(demihumanBlock().demihumanId, 701);
  EXPECT_EQ(demihumanBlock().equipment[0].setId, 6011);
  EXPECT_EQ(demihumanBlock().equipment[0].variant, 3);
  EXPECT_EQ(demihumanBlock().equipment[0].stain, 9);

  EXPECT_EQ(ui::applyModelChara(2), 3);
  EXPECT_EQ(monsterBlock().modelId, 8001);
  EXPECT_EQ(monsterBlock().bodyId, 42);
  EXPECT_EQ(monsterBlock().variant, 5);
  EXPECT_EQ(monsterBlock().unused4, 0xBEEF);
  EXPECT_EQ(monsterBlock().stain, 7);

  EXPECT_EQ(ui::applyModelChara(3), 4);
  EXPECT_EQ(weaponBlock().modelId, 2101);
  EXPECT_EQ(weaponBlock().bodyId, 250);  // a byte widened
  EXPECT_EQ(weaponBlock().variant, 6);
  EXPECT_EQ(weaponBlock().stain, 8);

  // Kind 1 and unknown kinds touch no block; a missing row gives 0.
  const MonsterParams monster = monsterBlock();
  // Kinds 1 and 9 are still returned as read, yet the byte compare and the human block's race 0
  // show no block changed.
  EXPECT_EQ(ui::applyModelChara(4), 1);
  EXPECT_EQ(ui::applyModelChara(5), 9);
  EXPECT_EQ(ui::applyModelChara(77), 0);
  EXPECT_EQ(std::memcmp(&monster, &monsterBlock(), sizeof monster), 0);
  EXPECT_EQ(humanBlock().race(), 0);
}

// Row 1000168 lies in the second page (1000000 onward); its column 35 leads to model row 2, a
// monster, yet the customize bytes in columns 36-61 make the choice a human, returning 1.
TEST_F(SelectionApply, EventNpcWithMonsterModelAndCustomizeBytesBecomesHuman) {
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  const uint32_t row = 1000168;
  s.eNpcBase.setNumber(row, 35, 2);
  for (uint32_t i = 0; i < 26; ++i) s.eNpcBase.setNumber(row, 36 + i, 10 + i);
  // Column 63 at 0 means no NpcEquip row, so equipment comes from the row's own columns: 69 entry
  // and 70 stain for slot 0, then 70 + 2k entry and 71 + 2k stain for slot k.
  s.eNpcBase.setNumber(row, 63, 0);
  s.eNpcBase.setNumber(row, 69, 0x07030123);  // set 0x123, variant 3, stain 7
  s.eNpcBase.setNumber(row, 70, 44);
  for (uint32_t k = 1; k < 10; ++k) {
    // 0x00010000 + 100k is set 100k, variant 1, stain byte 0; the stain column then gives stain k.
    s.eNpcBase.setNumber(row, 70 + 2 * k, 0x00010000u + 100 * k);
    s.eNpcBase.setNumber(row, 71 + 2 * k, k);
  }
  write();

  EXPECT_EQ(ui::applyENpcBase(row), 1);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(humanBlock().customize[i], 10 + i) << i;
  // The monster block keeps what the model row wrote.
  EXPECT_EQ(monsterBlock().modelId, 8001);
  EXPECT_EQ(monsterBlock().bodyId, 42);
  EXPECT_EQ(humanBlock().equipment[0].setId, 0x123);
  EXPECT_EQ(humanBlock().equipment[0].variant, 3);
  EXPECT_EQ(humanBlock().equipment[0].stain, 44);  // its own stain column wins
  for (int k = 1; k < 10; ++k) {
    EXPECT_EQ(humanBlock().equipment[k].setId, 100 * k) << k;
    EXPECT_EQ(humanBlock().equipment[k].variant, 1) << k;
    EXPECT_EQ(humanBlock().equipment[k].stain, k) << k;
  }
}

// Column 63 names NpcEquip row 5, whose words at columns 4, 7, 9, ..., 23 are copied whole into
// the equipment slots in that order.
TEST_F(SelectionApply, EventNpcEquipmentFromNpcEquipRow) {
  s.modelRow(1, 2, 701, 0, 3, 6011, 9);
  const uint32_t kColumns[10] = {4, 7, 9, 11, 13, 15, 17, 19, 21, 23};
  for (int k = 0; k < 10; ++k) s.npcEquip.setNumber(5, kColumns[k], 0x05000000u + 1000 + k);
  // With no model row set, a customize byte is enough to make row 1 a human, which takes all ten
  // NpcEquip words.
  s.eNpcBase.setNumber(1, 36, 1);  // a human
  s.eNpcBase.setNumber(1, 63, 5);
  s.eNpcBase.setNumber(1, 69, 0xFFFFFFFF);  // ignored with an NpcEquip row
  s.eNpcBase.setNumber(2, 35, 1);  // a demihuman
  s.eNpcBase.setNumber(2, 63, 5);
  s.eNpcBase.setNumber(3, 35, 1);  // a demihuman with its own columns
  // Without an NpcEquip row the demihuman reads its own columns, 69/70 for slot 0 and 78/79 for
  // slot 4 (70 + 2 × 4), so 0x00020003 with stain 6 reads back as 0x06020003.
  s.eNpcBase.setNumber(3, 69, 0x00020003);
  s.eNpcBase.setNumber(3, 70, 6);
  s.eNpcBase.setNumber(3, 78, 0x00040005);
  s.eNpcBase.setNumber(3, 79, 8);
  write();

  EXPECT_EQ(ui::applyENpcBase(1), 1);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(entryWord(humanBlock().equipment[k]), 0x05000000u + 1000 + k) << k;

  // A demihuman takes only the first five NpcEquip words.
  EXPECT_EQ(ui::applyENpcBase(2), 2);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(entryWord(demihumanBlock().equipment[k]), 0x05000000u + 1000 + k) << k;

  EXPECT_EQ(ui::applyENpcBase(3), 2);
  EXPECT_EQ(entryWord(demihumanBlock().equipment[0]), 0x06020003u);
  EXPECT_EQ(entryWord(demihumanBlock().equipment[4]), 0x08040005u);
  // A row without model or customize bytes chooses nothing.
  EXPECT_EQ(ui::applyENpcBase(4), 0);
  // 999 falls outside both page ranges of ENpcBase.
  EXPECT_EQ(ui::applyENpcBase(999), 0);
}

// BNpcBase column 6 names the BNpcCustomize row and column 7 the NpcEquip row.
TEST_F(SelectionApply, BattleNpcCustomizeKeepsBitSevenOfByteNineteen) {
  for (uint32_t i = 0; i < 26; ++i) s.bNpcCustomize.setNumber(3, i, i == 0 ? 2 : 0x80 | i);
  s.bNpcCustomize.setNumber(4, 0, 1);  // column 0 of 1: no human
  s.bNpcBase.setNumber(1, 6, 3);
  s.bNpcBase.setNumber(1, 7, 2);
  s.npcEquip.setNumber(2, 4, 0x01020304);
  s.npcEquip.setNumber(2, 23, 0x0A0B0C0D);
  s.bNpcBase.setNumber(2, 6, 4);
  s.bNpcBase.setNumber(3, 6, 9);  // a customize row that does not exist
  write();

  // Byte 19 takes its low seven bits from the sheet and keeps bit 7 from the block: the sheet's
  // 0x93 over 0x80 gives 0x93, and over 0 gives 0x13 (19).
  humanBlock().customize[19] = 0x80;
  EXPECT_EQ(ui::applyBNpcBase(1), 1);
  EXPECT_EQ(humanBlock().customize[0], 2);
  EXPECT_EQ(humanBlock().customize[18], 0x80 | 18);
  EXPECT_EQ(humanBlock().customize[19], 0x80 | 19);
  EXPECT_EQ(humanBlock().customize[25], 0x80 | 25);
  EXPECT_EQ(entryWord(humanBlock().equipment[0]), 0x01020304u);
  EXPECT_EQ(entryWord(humanBlock().equipment[9]), 0x0A0B0C0Du);

  humanBlock().customize[19] = 0;
  EXPECT_EQ(ui::applyBNpcBase(1), 1);
  EXPECT_EQ(humanBlock().customize[19], 19);  // only the low 7 bits come from the sheet

  // Row 2 leads to customize row 4, whose byte 0 of 1 means no human, and row 3 to a customize row
  // holding nothing; both return 0.
  EXPECT_EQ(ui::applyBNpcBase(2), 0);
  EXPECT_EQ(ui::applyBNpcBase(3), 0);
}

TEST_F(SelectionApply, MountAndCompanion) {
  s.modelRow(1, 2, 701, 0, 3, 6011, 9);
  s.modelRow(5, 3, 9001, 1, 2, 0, 0);
  // Mount column 8 names the ModelChara row; a demihuman mount also takes its first four equipment
  // entries whole from columns 34-37.
  s.mount.setNumber(1, 8, 1);
  for (uint32_t c = 34; c <= 37; ++c) s.mount.setNumber(1, c, 0x00010000u + c);
  s.mount.setNumber(2, 8, 5);
  s.companion.setNumber(1, 8, 0x00010005);  // taken as 16 bits: row 5
  write();

  EXPECT_EQ(ui::applyMount(1), 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(entryWord(demihumanBlock().equipment[k]), 0x00010000u + 34 + k) << k;
  EXPECT_EQ(ui::applyMount(2), 3);
  EXPECT_EQ(monsterBlock().modelId, 9001);
  // Cleared so the next check proves the companion wrote the block.
  monsterBlock() = {};
  EXPECT_EQ(ui::applyCompanion(1), 3);
  EXPECT_EQ(monsterBlock().modelId, 9001);
  // Companion row 7 was never filled, so it chooses nothing.
  EXPECT_EQ(ui::applyCompanion(7), 0);
}

// The commands and the batch make their choice from a row without the
// dialogs: the same blocks the dialog's apply fills, the kind set, and the
// dialogs' own choice left as it was.
TEST_F(SelectionApply, ChoiceFromARowLeavesTheDialogsChoiceAlone) {
  s.modelRow(1, 2, 701, 0, 3, 6011, 9);
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  s.eNpcBase.setNumber(1, 35, 2);
  for (uint32_t i = 0; i < 26; ++i) s.eNpcBase.setNumber(1, 36 + i, 10 + i);
  // BNpcBase column 5 names the ModelChara row, here row 2, a monster.
  s.bNpcBase.setNumber(1, 5, 2);
  s.mount.setNumber(1, 8, 1);
  s.companion.setNumber(1, 8, 2);
  write();
  // The dialogs' own choice is given values no row below produces and copied, to prove at the end
  // that nothing touched it.
  ui::characterKind() = kKindWeapon;
  ui::weaponBlock().modelId = 2101;
  const CharacterChoice dialogs = ui::characterChoice();

  const std::optional<CharacterChoice> human = choiceFromSheetRow(SelectionSheet::ENpcBase, 1);
  ASSERT_TRUE(human);
  EXPECT_EQ(human->kind, kKindHuman);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(human->human.customize[i], 10 + i) << i;
  EXPECT_EQ(human->monster.modelId, 8001) << "the model row's block is filled as the dialog fills it";
  EXPECT_EQ(human->weapon.modelId, 0) << "started from nothing, not from the dialogs' choice";

  const std::optional<CharacterChoice> monster = choiceFromSheetRow(SelectionSheet::BNpcBase, 1);
  ASSERT_TRUE(monster);
  EXPECT_EQ(monster->kind, kKindMonster);
  EXPECT_EQ(monster->monster.bodyId, 42);
  const std::optional<CharacterChoice> mount = choiceFromSheetRow(SelectionSheet::Mount, 1);
  ASSERT_TRUE(mount);
  EXPECT_EQ(mount->kind, kKindDemihuman);
  EXPECT_EQ(mount->demihuman.demihumanId, 701);
  ASSERT_TRUE(choiceFromSheetRow(SelectionSheet::Companion, 1));
  EXPECT_FALSE(choiceFromSheetRow(SelectionSheet::Companion, 2)) << "a row that chooses nothing";

  // From a given start, cells the row does not fill keep the start's values.
  CharacterChoice start;
  start.weapon.modelId = 77;
  start.monster.variant = 200;
  // From a start, the row overwrites what it fills (the monster variant becomes model row 2's 5)
  // and leaves the rest (weapon 77).
  const std::optional<CharacterChoice> onStart = choiceFromSheetRow(SelectionSheet::ENpcBase, 1, start);
  ASSERT_TRUE(onStart);
  EXPECT_EQ(onStart->weapon.modelId, 77);
  EXPECT_EQ(onStart->monster.variant, 5);

  // A byte compare shows no choice above wrote into the dialogs' own choice.
  EXPECT_EQ(std::memcmp(&ui::characterChoice(), &dialogs, sizeof dialogs), 0);
}

// An archive with no sheets at all: every apply returns 0 rather than failing.
TEST_F(SelectionApply, MissingSheetsChooseNothing) {
  ASSERT_TRUE(archive.write(dir.folder()));
  setArchiveGameFolder(dir.folder());
  EXPECT_EQ(ui::applyENpcBase(1000168), 0);
  EXPECT_EQ(ui::applyBNpcBase(1), 0);
  EXPECT_EQ(ui::applyMount(1), 0);
  EXPECT_EQ(ui::applyCompanion(1), 0);
  EXPECT_EQ(ui::applyModelChara(1), 0);
}

}  // namespace
}  // namespace qorin::test
