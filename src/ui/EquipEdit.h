#pragma once
// The logic of "EquipBox": one item list and one dye list per slot of the
// human; choosing an item puts its main model on the slot's equipment entry,
// choosing a dye dyes it when the item can be dyed.
#include <cstdint>
#include <vector>

#include "chara/HumanParams.h"
#include "ui/ChoiceList.h"
#include "ui/ItemCatalogue.h"

namespace qorin::ui {

constexpr int kEquipItemListBase = 100;   // 100 to 109: slots 0 to 9
constexpr int kEquipStainListBase = 200;  // 200 to 209
constexpr int kEquipMainHand = 120, kEquipOffHand = 121, kEquipWaist = 122;
constexpr int kEquipMainHandStain = 220, kEquipOffHandStain = 221;

struct EquipListInfo {
  int itemList;
  int stainList;  // -1: none
  const char* label;
};
// The thirteen item lists in the order the dialog shows them.
const std::vector<EquipListInfo>& equipLists();

// The item list an item of slot category c goes to (two for rings); none for
// categories outside the table.
std::vector<int> equipListsForCategory(uint32_t slotCategory);

class EquipEdit {
 public:
  // Points at the block and fills every list.
  void create(HumanParams* block, const std::vector<ItemRecord>& items);

  ChoiceList* findList(int id);
  // A selection of an item list or a dye list.
  void itemSelected(int listId, int index);
  void stainSelected(int listId, int index);
  // Command 9999 with slot k: the item of list 100 + k onto entry k.
  void applySlot(int slot);
  // When what slot k wears changed since the last look (another dialog, a
  // character chosen elsewhere), selects the first item of its list whose
  // main model is that set and variant, without applying it, so the list
  // shows the worn item by name and opens at it. The index selected, or -1
  // when no item of the list has that model.
  int selectWornItem(int slot);

  bool busy() const { return busy_; }

 private:
  HumanParams* block_ = nullptr;
  ChoiceList items_[13];
  ChoiceList stains_[12];
  bool busy_ = false;
  // The set and variant each slot wore when last looked at, and the item
  // found for them.
  uint32_t wornKey_[10] = {};
  int wornItem_[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace qorin::ui
