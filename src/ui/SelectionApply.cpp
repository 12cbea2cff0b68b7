#include "ui/SelectionApply.h"

#include "ui/CharacterChoice.h"
#include "ui/SheetCells.h"

namespace qorin::ui {
namespace {

constexpr const char* kModelChara = "ModelChara";
constexpr const char* kENpcBase = "ENpcBase";
constexpr const char* kBNpcBase = "BNpcBase";
constexpr const char* kBNpcCustomize = "BNpcCustomize";
constexpr const char* kNpcEquip = "NpcEquip";
constexpr const char* kMount = "Mount";
constexpr const char* kCompanion = "Companion";

// "NpcEquip" columns of the ten human slots (whole entries); the demihuman
// takes the first five.
constexpr uint32_t kNpcEquipColumns[10] = {4, 7, 9, 11, 13, 15, 17, 19, 21, 23};

// "ENpcBase" columns of its own equipment: the entry, then its stain.
constexpr uint32_t kENpcEquipColumns[10] = {69, 72, 74, 76, 78, 80, 82, 84, 86, 88};
constexpr uint32_t kENpcStainColumns[10] = {70, 73, 75, 77, 79, 81, 83, 85, 87, 89};

void fillFromNpcEquip(EquipmentEntry* entries, int count, uint32_t npcEquipRow) {
  for (int slot = 0; slot < count; ++slot)
    assignSheetNumber(kNpcEquip, npcEquipRow, kNpcEquipColumns[slot], entries[slot]);
}

void fillFromENpcBase(EquipmentEntry* entries, int count, uint32_t row) {
  for (int slot = 0; slot < count; ++slot) {
    assignSheetNumber(kENpcBase, row, kENpcEquipColumns[slot], entries[slot]);
    assignSheetNumber(kENpcBase, row, kENpcStainColumns[slot], entries[slot].stain);
  }
}

}  // namespace

int applyModelChara(uint32_t m) {
  uint64_t kind = 0;
  if (!readSheetNumber(kModelChara, m, 0, kind)) return 0;
  kind &= 0xFF;
  if (kind == 2) {
    DemihumanParams& block = demihumanBlock();
    assignSheetNumber(kModelChara, m, 1, block.demihumanId);
    assignSheetNumber(kModelChara, m, 4, block.equipment[0].setId);
    assignSheetNumber(kModelChara, m, 3, block.equipment[0].variant);
    assignSheetNumber(kModelChara, m, 5, block.equipment[0].stain);
  } else if (kind == 3 || kind == 4) {
    MonsterParams& block = kind == 3 ? monsterBlock() : weaponBlock();
    assignSheetNumber(kModelChara, m, 1, block.modelId);
    uint8_t body = 0;
    if (assignSheetNumber(kModelChara, m, 2, body)) block.bodyId = body;
    assignSheetNumber(kModelChara, m, 3, block.variant);
    assignSheetNumber(kModelChara, m, 4, block.unused4);
    assignSheetNumber(kModelChara, m, 5, block.stain);
  }
  return static_cast<int>(kind);
}

int applyENpcBase(uint32_t row) {
  int kind = 0;
  uint32_t modelChara = 0;
  assignSheetNumber(kENpcBase, row, 35, modelChara);
  if (modelChara != 0) kind = applyModelChara(modelChara);

  uint8_t firstCustomize = 0;
  assignSheetNumber(kENpcBase, row, 36, firstCustomize);
  if (firstCustomize != 0) {
    HumanParams& human = humanBlock();
    for (uint32_t i = 0; i < kCustomizeCount; ++i) assignSheetNumber(kENpcBase, row, 36 + i, human.customize[i]);
    kind = 1;
  }

  uint32_t npcEquip = 0;
  assignSheetNumber(kENpcBase, row, 63, npcEquip);
  if (kind == 1) {
    if (npcEquip != 0)
      fillFromNpcEquip(humanBlock().equipment, 10, npcEquip);
    else
      fillFromENpcBase(humanBlock().equipment, 10, row);
  } else if (kind == 2) {
    if (npcEquip != 0)
      fillFromNpcEquip(demihumanBlock().equipment, 5, npcEquip);
    else
      fillFromENpcBase(demihumanBlock().equipment, 5, row);
  }
  return kind;
}

int applyBNpcBase(uint32_t row) {
  int kind = 0;
  uint32_t modelChara = 0;
  assignSheetNumber(kBNpcBase, row, 5, modelChara);
  if (modelChara != 0) kind = applyModelChara(modelChara);

  uint32_t customize = 0;
  assignSheetNumber(kBNpcBase, row, 6, customize);
  uint64_t first = 0;
  // A customize row that cannot be read at all makes no human of nothing.
  if (customize != 0 && readSheetNumber(kBNpcCustomize, customize, 0, first) && first != 1) {
    HumanParams& human = humanBlock();
    for (uint32_t i = 0; i <= 18; ++i) assignSheetNumber(kBNpcCustomize, customize, i, human.customize[i]);
    uint8_t mouth = 0;
    if (assignSheetNumber(kBNpcCustomize, customize, 19, mouth))
      human.customize[19] = static_cast<uint8_t>((human.customize[19] & 0x80) | (mouth & 0x7F));
    for (uint32_t i = 20; i <= 25; ++i) assignSheetNumber(kBNpcCustomize, customize, i, human.customize[i]);
    kind = 1;
  }

  uint32_t npcEquip = 0;
  assignSheetNumber(kBNpcBase, row, 7, npcEquip);
  if (npcEquip != 0) {
    if (kind == 1) fillFromNpcEquip(humanBlock().equipment, 10, npcEquip);
    if (kind == 2) fillFromNpcEquip(demihumanBlock().equipment, 5, npcEquip);
  }
  return kind;
}

int applyMount(uint32_t row) {
  uint32_t modelChara = 0;
  assignSheetNumber(kMount, row, 8, modelChara);
  int kind = applyModelChara(modelChara);
  if (kind == 2) {
    for (uint32_t i = 0; i < 4; ++i) assignSheetNumber(kMount, row, 34 + i, demihumanBlock().equipment[i]);
  }
  return kind;
}

int applyCompanion(uint32_t row) {
  uint16_t modelChara = 0;
  assignSheetNumber(kCompanion, row, 8, modelChara);
  return applyModelChara(modelChara);
}

}  // namespace qorin::ui
