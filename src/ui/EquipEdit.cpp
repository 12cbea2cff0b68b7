/*
 * Keeps thirteen item lists (ten worn slots, then main hand, off hand and waist) and twelve dye
 * lists, found by list id through itemIndex and stainIndex. create fills the item lists from the
 * shared catalogue by slot category and gives every dye list the same stain entries. A selection
 * in either list goes through applySlot, which writes the item's model onto the block's equipment
 * entry and records it as what the slot wears. selectWornItem compares that record with the block
 * on each look, so changes made elsewhere re-select the matching item without applying it. busy_
 * keeps applySlot from running while lists are rebuilt or a slot is being written.
 */
#include "ui/EquipEdit.h"

#include "chara/HumanIds.h"
#include "sheets/SheetCells.h"

namespace qorin::ui {
namespace {

// Index into the dialog's arrays of list id.
int itemIndex(int id) {
  // Worn slots map straight to 0 to 9: list 105 is index 5.
  if (id >= kEquipItemListBase && id < kEquipItemListBase + 10) return id - kEquipItemListBase;
  // Weapons and waist follow the worn slots: 120 to 10, 121 to 11, 122 to 12.
  if (id >= kEquipMainHand && id <= kEquipWaist) return 10 + (id - kEquipMainHand);
  return -1;
}

int stainIndex(int id) {
  if (id >= kEquipStainListBase && id < kEquipStainListBase + 10) return id - kEquipStainListBase;
  // 220 gives 10 and 221 gives 11; the waist has no dye list, so stains_ holds only twelve.
  if (id == kEquipMainHandStain || id == kEquipOffHandStain) return 10 + (id - kEquipMainHandStain);
  return -1;
}

}  // namespace

// Built once on first call; the order is the order the dialog draws the rows in.
const std::vector<EquipListInfo>& equipLists() {
  static const std::vector<EquipListInfo> lists = {
      {100, 200, "Head"},  {101, 201, "Body"},   {102, 202, "Hands"},     {103, 203, "Legs"},
      {104, 204, "Feet"},  {105, 205, "Neck"},   {106, 206, "Ears"},      {107, 207, "Wrists"},
      {108, 208, "R.Ring"}, {109, 209, "F.Ring"}, {120, 220, "Main Hand"}, {121, 221, "Off Hand"},
      {122, -1, "Waist"},
  };
  return lists;
}

// Category 12 returns both ring lists, so one ring item is offered in both; any category not in
// the table returns nothing and its items are left out.
std::vector<int> equipListsForCategory(uint32_t c) {
  switch (c) {
    case 1: case 13: case 14: return {kEquipMainHand};
    case 2: return {kEquipOffHand};
    case 3: return {100};
    case 4: case 15: case 16: case 19: case 20: case 21: return {101};
    case 5: return {102};
    case 6: return {kEquipWaist};
    case 7: case 18: return {103};
    case 8: return {104};
    case 9: return {105};
    case 10: return {106};
    case 11: return {107};
    case 12: return {108, 109};
    default: return {};
  }
}

ChoiceList* EquipEdit::findList(int id) {
  if (int i = itemIndex(id); i >= 0) return &items_[i];
  if (int i = stainIndex(id); i >= 0) return &stains_[i];
  return nullptr;
}

void EquipEdit::create(HumanParams* block, const std::vector<ItemRecord>& items) {
  block_ = block;
  // Set for the whole rebuild so an applySlot reached meanwhile returns at once.
  busy_ = true;
  for (ChoiceList& l : items_) l.clear();
  for (const ItemRecord& item : items)
    for (int list : equipListsForCategory(item.slotCategory)) items_[itemIndex(list)].add(item.rowId, item.name);
  // The Stain sheet is read once and the result copied to the other eleven lists.
  fillStainList(stains_[0]);
  for (int i = 1; i < 12; ++i) stains_[i] = stains_[0];
  busy_ = false;
}

void EquipEdit::itemSelected(int listId, int index) {
  int i = itemIndex(listId);
  if (i < 0) return;
  items_[i].select(index);
  applySlot(i < 10 ? i : 0);
}

void EquipEdit::stainSelected(int listId, int index) {
  int i = stainIndex(listId);
  if (i < 0) return;
  stains_[i].select(index);
  applySlot(i < 10 ? i : 0);
}

void EquipEdit::applySlot(int k) {
  // Only worn slots 0 to 9 are written, and only with a block set and no write already running.
  if (k < 0 || k > 9 || !block_ || busy_) return;
  const ChoiceItem* item = items_[k].selection();
  if (!item) return;
  busy_ = true;
  // A missing cell reads as 0: the item counts as not dyeable and its model as 0.
  uint64_t dyeable = sheetNumberOr(kItemSheet, item->rowId, kItemDyeable, 0);
  uint64_t model = sheetNumberOr(kItemSheet, item->rowId, kItemMainModel, 0);
  EquipmentEntry& entry = block_->equipment[k];
  // The model number packs the set id in its low 16 bits, the variant in bits 32 to 39 and a stain
  // in bits 48 to 55; that stain stays unless a dye from the list replaces it.
  entry.setId = static_cast<uint16_t>(model);
  entry.variant = static_cast<uint8_t>(model >> 32);
  entry.stain = static_cast<uint8_t>(model >> 48);
  // Recording the key here makes the next selectWornItem for this slot see no change, e.g. set
  // 0x0123 variant 4 gives key 0x12304.
  wornKey_[k] = uint32_t(entry.setId) << 8 | entry.variant;
  wornItem_[k] = items_[k].selected();
  ChoiceList& stains = stains_[k];
  // An undyeable item disables its dye list and keeps the model's own stain.
  stains.setEnabled(dyeable != 0);
  if (dyeable != 0)
    if (const ChoiceItem* stain = stains.selection()) entry.stain = static_cast<uint8_t>(stain->rowId);
  // The block's derived ids are recomputed from the new equipment entry.
  deriveHumanIds(*block_);
  busy_ = false;
}

int EquipEdit::selectWornItem(int k) {
  if (k < 0 || k > 9 || !block_) return -1;
  const EquipmentEntry& entry = block_->equipment[k];
  const uint32_t key = uint32_t(entry.setId) << 8 | entry.variant;
  // The key is unchanged, so the earlier result is returned without reading the sheet again.
  if (key == wornKey_[k]) return wornItem_[k];
  wornKey_[k] = key;
  wornItem_[k] = -1;
  // The selection is cleared first, so with no match the list shows its empty face with the worn
  // ids.
  items_[k].select(-1);
  // Set id 0 is searched for in no list.
  if (entry.setId == 0) return -1;
  const ChoiceList& list = items_[k];
  // Reads each item's model cell until the first whose set and variant match; this only runs when
  // the key has changed.
  for (size_t i = 0; i < list.size(); ++i) {
    const uint64_t model = sheetNumberOr(kItemSheet, list.item(i).rowId, kItemMainModel, 0);
    if (static_cast<uint16_t>(model) == entry.setId && static_cast<uint8_t>(model >> 32) == entry.variant) {
      wornItem_[k] = static_cast<int>(i);
      items_[k].select(wornItem_[k]);
      break;
    }
  }
  return wornItem_[k];
}

}  // namespace qorin::ui
