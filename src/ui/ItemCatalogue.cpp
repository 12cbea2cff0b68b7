/*
 * Reads the Item sheet once per process context into records of row id, name and two category
 * numbers, and keeps them in SharedCatalogue until forgetItemCatalogue resets it. Dye lists are
 * filled from the Stain sheet on each call.
 */
#include "ui/ItemCatalogue.h"

#include "platform/core/ProcessContext.h"
#include "sheets/DataSheet.h"
#include "ui/SheetCells.h"

namespace qorin::ui {

std::vector<ItemRecord> readItemCatalogue() {
  std::vector<ItemRecord> items;
  std::vector<uint32_t> rows;
  // An unreadable sheet gives an empty catalogue.
  if (!listSheetRows(kItemSheet, rows)) return items;
  items.reserve(rows.size());
  std::string name;
  for (uint32_t row : rows) {
    // Rows without a readable, non-empty name are skipped.
    if (!getSheetText(kItemSheet, row, kItemName, name) || name.empty()) continue;
    ItemRecord r;
    r.rowId = row;
    r.name = std::move(name);
    r.uiCategory = static_cast<uint32_t>(sheetNumberOr(kItemSheet, row, kItemUiCategory, 0));
    // Only the low byte of the slot category cell is kept.
    r.slotCategory = static_cast<uint32_t>(sheetNumberOr(kItemSheet, row, kItemSlotCategory, 0) & 0xFF);
    items.push_back(std::move(r));
  }
  return items;
}

namespace {

struct SharedCatalogue {
  static constexpr bool kGameData = true;
  bool read = false;
  std::vector<ItemRecord> items;
};

SharedCatalogue& shared() { return currentContext().get<SharedCatalogue>(); }

}  // namespace

void forgetItemCatalogue() { shared() = SharedCatalogue{}; }

const std::vector<ItemRecord>& itemCatalogue() {
  SharedCatalogue& c = shared();
  // An empty result still sets read, so the sheet is not read again until forgetItemCatalogue.
  if (!c.read) {
    c.items = readItemCatalogue();
    c.read = true;
  }
  return c.items;
}

void fillStainList(ChoiceList& list) {
  list.clear();
  // The first entry has row id 0 and no name, so choosing it writes stain 0.
  list.add(0, "");
  std::vector<uint32_t> rows;
  if (!listSheetRows("Stain", rows)) return;
  std::string name;
  for (uint32_t row : rows)
    if (getSheetText("Stain", row, 2, name) && !name.empty()) list.add(row, std::move(name));
}

}  // namespace qorin::ui
