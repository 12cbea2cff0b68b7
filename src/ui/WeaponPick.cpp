/*
 * Builds the weapon dialog's three lists and turns the user's choices into the weapon block's
 * model fields. create fills the categories from ItemUICategory names, then the dyes, then the
 * weapons. Picking a category refills the weapons from the item catalogue. Picking a weapon or
 * hand reapplies the weapon, and picking a dye writes the stain; both then call finish, which
 * makes the weapon the shown character and runs the changed handler.
 */
#include "ui/WeaponPick.h"

#include <string>

#include "sheets/DataSheet.h"
#include "ui/CharacterChoice.h"
#include "sheets/SheetCells.h"

namespace qorin::ui {
namespace {

// The list shows categories in this order, and the static_assert pins the count at 37.
constexpr uint32_t kCategoryRows[] = {2,  1,  3,  5,  4,  84, 87, 88, 9,  8,  6,  7,  10, 89, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 27, 28, 29, 30, 31, 32};
static_assert(sizeof kCategoryRows / sizeof kCategoryRows[0] == 37);

}  // namespace

std::span<const uint32_t> weaponCategoryRows() { return kCategoryRows; }

void WeaponPick::create(MonsterParams* block, const std::vector<ItemRecord>* items) {
  block_ = block;
  items_ = items;
  categories_.clear();
  std::string name;
  for (uint32_t row : kCategoryRows) {
    // An unreadable row still gets an entry with an empty name, so list indices stay aligned with
    // kCategoryRows.
    if (!getSheetText("ItemUICategory", row, 0, name)) name.clear();
    categories_.add(row, name);
  }
  fillStainList(stains_);
  fillWeapons();
}

ChoiceList* WeaponPick::findList(int id) {
  switch (id) {
    case kWeaponCategoryList: return &categories_;
    case kWeaponList: return &weapons_;
    case kWeaponStainList: return &stains_;
    default: return nullptr;
  }
}

void WeaponPick::categorySelected(int index) {
  categories_.select(index);
  fillWeapons();
}

void WeaponPick::weaponSelected(int index) {
  weapons_.select(index);
  applyWeapon();
}

void WeaponPick::otherHandClicked(bool checked) {
  if (busy_) return;
  otherHand_ = checked;
  applyWeapon();
}

void WeaponPick::stainSelected(int index) {
  stains_.select(index);
  if (!block_) return;
  const ChoiceItem* stain = stains_.selection();
  // With no dye selected the stain becomes 0.
  block_->stain = static_cast<uint8_t>(stain ? stain->rowId : 0);
  finish();
}

void WeaponPick::fillWeapons() {
  const ChoiceItem* category = categories_.selection();
  // With no category selected the weapon list keeps its old contents. busy_ blocks re-entry while
  // the list is rebuilt.
  if (!category || busy_) return;
  busy_ = true;
  weapons_.clear();
  if (items_)
    for (const ItemRecord& item : *items_)
      if (item.uiCategory == category->rowId) weapons_.add(item.rowId, item.name);
  busy_ = false;
}

void WeaponPick::applyWeapon() {
  const ChoiceItem* weapon = weapons_.selection();
  if (!weapon || !block_) return;
  uint64_t dyeable = sheetNumberOr(kItemSheet, weapon->rowId, kItemDyeable, 0);
  uint64_t main = sheetNumberOr(kItemSheet, weapon->rowId, kItemMainModel, 0);
  uint64_t second = sheetNumberOr(kItemSheet, weapon->rowId, kItemSecondModel, 0);
  // An item model number packs four fields: 0x0000000500020065 gives model 101, body 2, variant 5
  // and stain 0. The second model is used only when it exists and other hand is checked.
  uint64_t model = (second != 0 && otherHand_) ? second : main;
  block_->modelId = static_cast<uint16_t>(model);
  block_->bodyId = static_cast<uint16_t>(model >> 16);
  block_->variant = static_cast<uint8_t>(model >> 32);
  block_->stain = static_cast<uint8_t>((model >> 48) & 0x0F);
  otherHandEnabled_ = second != 0;
  stains_.setEnabled(dyeable != 0);
  // For a dyeable item, the selected dye overrides the stain taken from the model number;
  // otherwise that stain stays.
  if (dyeable != 0)
    if (const ChoiceItem* stain = stains_.selection()) block_->stain = static_cast<uint8_t>(stain->rowId);
  finish();
}

void WeaponPick::finish() {
  characterKind() = kKindWeapon;
  if (changed_) changed_();
}

}  // namespace qorin::ui
