/*
 * Turns a row of one of four selection sheets into a character choice. Each sheet's row can point
 * at a ModelChara row, which decides the character kind and fills the demihuman, monster or weapon
 * block. ENpcBase and BNpcBase rows can then make the choice a human with their customize data and
 * fill human or demihuman equipment from an NpcEquip row. choiceFromSheetRow works on a copy of
 * the caller's starting choice, so any field no sheet writes keeps its starting value.
 */
#include "chara/SelectionSheet.h"

#include "sheets/SheetCells.h"

namespace qorin {
namespace {

constexpr const char* kModelChara = "ModelChara";
constexpr const char* kENpcBase = "ENpcBase";
constexpr const char* kBNpcBase = "BNpcBase";
constexpr const char* kBNpcCustomize = "BNpcCustomize";
constexpr const char* kNpcEquip = "NpcEquip";
constexpr const char* kMount = "Mount";
constexpr const char* kCompanion = "Companion";

// The columns read, by sheet.
namespace modelchara {
// Columns 1, 3 and 5 are read under either naming; the kind decides which block they fill.
constexpr uint32_t kKind = 0, kModel = 1, kBody = 2, kVariant = 3, kWord4 = 4, kStain = 5;
// A demihuman's first equipment entry.
constexpr uint32_t kDemihumanId = 1, kDemihumanVariant = 3, kDemihumanSet = 4, kDemihumanStain = 5;
}  // namespace modelchara

namespace enpcbase {
// kNpcEquip names an NpcEquip row; when it is zero, the row's own equipment columns below are used
// instead.
constexpr uint32_t kModelChara = 35, kFirstCustomize = 36, kNpcEquip = 63;
// Its own equipment, slot by slot: the entry, then its stain.
constexpr uint32_t kEquipment[10] = {69, 72, 74, 76, 78, 80, 82, 84, 86, 88};
constexpr uint32_t kStain[10] = {70, 73, 75, 77, 79, 81, 83, 85, 87, 89};
}  // namespace enpcbase

namespace bnpcbase {
constexpr uint32_t kModelChara = 5, kCustomize = 6, kNpcEquip = 7;
}  // namespace bnpcbase

namespace bnpccustomize {
// Column 0 of 1 marks a row that makes no human; byte 19 takes only the low
// seven bits of its column.
constexpr uint32_t kNoHuman = 1, kMouth = 19, kLast = 25;
}  // namespace bnpccustomize

namespace npcequip {
// The ten human slots (whole entries); the demihuman takes the first five.
constexpr uint32_t kSlots[10] = {4, 7, 9, 11, 13, 15, 17, 19, 21, 23};
}  // namespace npcequip

namespace mount {
constexpr uint32_t kModelChara = 8, kFirstDemihumanEntry = 34, kDemihumanEntries = 4;
}  // namespace mount

namespace companion {
constexpr uint32_t kModelChara = 8;  // taken as 16 bits
}  // namespace companion

constexpr int kHumanSlots = 10, kDemihumanSlots = 5;

// Only the first count slots are written: 10 for a human, 5 for a demihuman.
void fillFromNpcEquip(EquipmentEntry* entries, int count, uint32_t npcEquipRow) {
  for (int slot = 0; slot < count; ++slot)
    assignSheetNumber(kNpcEquip, npcEquipRow, npcequip::kSlots[slot], entries[slot]);
}

void fillFromENpcBase(EquipmentEntry* entries, int count, uint32_t row) {
  for (int slot = 0; slot < count; ++slot) {
    assignSheetNumber(kENpcBase, row, enpcbase::kEquipment[slot], entries[slot]);
    assignSheetNumber(kENpcBase, row, enpcbase::kStain[slot], entries[slot].stain);
  }
}

// ModelChara decides the kind first; the customize columns can then override it.
int applyENpcBaseRow(uint32_t row, CharacterChoice& choice) {
  int kind = kKindNone;
  uint32_t modelChara = 0;
  assignSheetNumber(kENpcBase, row, enpcbase::kModelChara, modelChara);
  if (modelChara != 0) kind = applyModelCharaRow(modelChara, choice);

  uint8_t firstCustomize = 0;
  assignSheetNumber(kENpcBase, row, enpcbase::kFirstCustomize, firstCustomize);
  // A non-zero first customize column makes the NPC a human whatever kind ModelChara gave, copying
  // kCustomizeCount columns from column 36 onward.
  if (firstCustomize != 0) {
    for (uint32_t i = 0; i < kCustomizeCount; ++i)
      assignSheetNumber(kENpcBase, row, enpcbase::kFirstCustomize + i, choice.human.customize[i]);
    kind = kKindHuman;
  }

  uint32_t npcEquip = 0;
  assignSheetNumber(kENpcBase, row, enpcbase::kNpcEquip, npcEquip);
  // Only humans and demihumans get equipment: from the NpcEquip row when one is given, otherwise
  // from this row's own entry and stain columns.
  if (kind == kKindHuman || kind == kKindDemihuman) {
    EquipmentEntry* entries = kind == kKindHuman ? choice.human.equipment : choice.demihuman.equipment;
    const int count = kind == kKindHuman ? kHumanSlots : kDemihumanSlots;
    if (npcEquip != 0)
      fillFromNpcEquip(entries, count, npcEquip);
    else
      fillFromENpcBase(entries, count, row);
  }
  return kind;
}

int applyBNpcBaseRow(uint32_t row, CharacterChoice& choice) {
  int kind = kKindNone;
  uint32_t modelChara = 0;
  assignSheetNumber(kBNpcBase, row, bnpcbase::kModelChara, modelChara);
  if (modelChara != 0) kind = applyModelCharaRow(modelChara, choice);

  uint32_t customize = 0;
  assignSheetNumber(kBNpcBase, row, bnpcbase::kCustomize, customize);
  uint64_t first = 0;
  // A customize row that cannot be read at all makes no human of nothing.
  if (customize != 0 && readSheetNumber(kBNpcCustomize, customize, 0, first) && first != bnpccustomize::kNoHuman) {
    HumanParams& human = choice.human;
    for (uint32_t i = 0; i < bnpccustomize::kMouth; ++i)
      assignSheetNumber(kBNpcCustomize, customize, i, human.customize[i]);
    uint8_t mouth = 0;
    // The low seven bits of column 19 replace those of the customize byte, and its top bit stays.
    // Example: a byte of 0x85 and a column value of 0x13 give 0x93.
    if (assignSheetNumber(kBNpcCustomize, customize, bnpccustomize::kMouth, mouth))
      human.customize[bnpccustomize::kMouth] =
          static_cast<uint8_t>((human.customize[bnpccustomize::kMouth] & 0x80) | (mouth & 0x7F));
    for (uint32_t i = bnpccustomize::kMouth + 1; i <= bnpccustomize::kLast; ++i)
      assignSheetNumber(kBNpcCustomize, customize, i, human.customize[i]);
    kind = kKindHuman;
  }

  uint32_t npcEquip = 0;
  assignSheetNumber(kBNpcBase, row, bnpcbase::kNpcEquip, npcEquip);
  // Unlike ENpcBase there is no fallback: without an NpcEquip row, the equipment stays as it
  // started or as ModelChara set it.
  if (npcEquip != 0) {
    if (kind == kKindHuman) fillFromNpcEquip(choice.human.equipment, kHumanSlots, npcEquip);
    if (kind == kKindDemihuman) fillFromNpcEquip(choice.demihuman.equipment, kDemihumanSlots, npcEquip);
  }
  return kind;
}

// The ModelChara row is looked up even when the column reads 0.
int applyMountRow(uint32_t row, CharacterChoice& choice) {
  uint32_t modelChara = 0;
  assignSheetNumber(kMount, row, mount::kModelChara, modelChara);
  const int kind = applyModelCharaRow(modelChara, choice);
  // A demihuman takes columns 34 to 37 into slots 0 to 3, replacing the slot 0 entry that
  // ModelChara wrote.
  if (kind == kKindDemihuman) {
    for (uint32_t i = 0; i < mount::kDemihumanEntries; ++i)
      assignSheetNumber(kMount, row, mount::kFirstDemihumanEntry + i, choice.demihuman.equipment[i]);
  }
  return kind;
}

int applyCompanionRow(uint32_t row, CharacterChoice& choice) {
  // The column is read into a uint16 before it picks the ModelChara row.
  uint16_t modelChara = 0;
  assignSheetNumber(kCompanion, row, companion::kModelChara, modelChara);
  return applyModelCharaRow(modelChara, choice);
}

}  // namespace

const char* selectionSheetName(SelectionSheet sheet) {
  switch (sheet) {
    case SelectionSheet::ENpcBase: return kENpcBase;
    case SelectionSheet::BNpcBase: return kBNpcBase;
    case SelectionSheet::Mount: return kMount;
    case SelectionSheet::Companion: return kCompanion;
  }
  // Reached only for a value outside the four named sheets.
  return "";
}

// An unreadable kind column gives kind none. A human or any other kind returns its kind with no
// block written, leaving customize and equipment to the calling sheet.
int applyModelCharaRow(uint32_t m, CharacterChoice& choice) {
  uint64_t kind = 0;
  if (!readSheetNumber(kModelChara, m, modelchara::kKind, kind)) return kKindNone;
  // Only the kind column's low byte counts.
  kind &= 0xFF;
  if (kind == kKindDemihuman) {
    DemihumanParams& block = choice.demihuman;
    assignSheetNumber(kModelChara, m, modelchara::kDemihumanId, block.demihumanId);
    assignSheetNumber(kModelChara, m, modelchara::kDemihumanSet, block.equipment[0].setId);
    assignSheetNumber(kModelChara, m, modelchara::kDemihumanVariant, block.equipment[0].variant);
    assignSheetNumber(kModelChara, m, modelchara::kDemihumanStain, block.equipment[0].stain);
  } else if (kind == kKindMonster || kind == kKindWeapon) {
    MonsterParams& block = kind == kKindMonster ? choice.monster : choice.weapon;
    assignSheetNumber(kModelChara, m, modelchara::kModel, block.modelId);
    uint8_t body = 0;
    // The body column goes through a byte and is written only when it is read, so a failed read
    // keeps the block's body id.
    if (assignSheetNumber(kModelChara, m, modelchara::kBody, body)) block.bodyId = body;
    assignSheetNumber(kModelChara, m, modelchara::kVariant, block.variant);
    assignSheetNumber(kModelChara, m, modelchara::kWord4, block.unused4);
    assignSheetNumber(kModelChara, m, modelchara::kStain, block.stain);
  }
  return static_cast<int>(kind);
}

int applySheetRow(SelectionSheet sheet, uint32_t row, CharacterChoice& choice) {
  switch (sheet) {
    case SelectionSheet::ENpcBase: return applyENpcBaseRow(row, choice);
    case SelectionSheet::BNpcBase: return applyBNpcBaseRow(row, choice);
    case SelectionSheet::Mount: return applyMountRow(row, choice);
    case SelectionSheet::Companion: return applyCompanionRow(row, choice);
  }
  // Reached only for a value outside the four named sheets.
  return kKindNone;
}

std::optional<CharacterChoice> choiceFromSheetRow(SelectionSheet sheet, uint32_t row, const CharacterChoice& start) {
  CharacterChoice choice = start;
  const int kind = applySheetRow(sheet, row, choice);
  // A row that gave kind none yields no choice. Otherwise the copy gets whatever kind the rows
  // decided, which can be any low-byte value from ModelChara.
  if (kind == kKindNone) return std::nullopt;
  choice.kind = static_cast<CharacterKind>(kind);
  return choice;
}

}  // namespace qorin
