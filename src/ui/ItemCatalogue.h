#pragma once
// The rows of sheet "Item" the equipment dialogs list, read in one walk of
// the sheet, and the dye list of sheet "Stain". Both edit dialogs build their
// lists from these instead of walking the 40,000 items again each time.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/ChoiceList.h"

namespace qorin::ui {

constexpr const char* kItemSheet = "Item";
constexpr uint32_t kItemName = 0;
constexpr uint32_t kItemUiCategory = 17;
constexpr uint32_t kItemDyeable = 22;
constexpr uint32_t kItemSlotCategory = 27;
constexpr uint32_t kItemMainModel = 28;
constexpr uint32_t kItemSecondModel = 29;

struct ItemRecord {
  uint32_t rowId = 0;
  std::string name;
  uint32_t uiCategory = 0;    // column 17
  uint32_t slotCategory = 0;  // column 27
};

// Every "Item" row (first to end) whose name is not empty, in row order.
std::vector<ItemRecord> readItemCatalogue();

// The catalogue both edit dialogs share, read on first use.
const std::vector<ItemRecord>& itemCatalogue();
// Drops the catalogue; the next itemCatalogue() reads the sheet again.
void forgetItemCatalogue();

// An empty first entry (row id 0), then every "Stain" row whose column 2 is
// a non-empty text, shown by that text.
void fillStainList(ChoiceList& list);

}  // namespace qorin::ui
