/*
 * Fills the four Select Model lists from game sheets and turns a choice into an applied row.
 * create runs the four fill functions, then selects the initial event character. select maps the
 * list id to its apply function and writes the returned kind as the global character kind. It then
 * records the item's text and a running count in the chosen name, and calls the chosen handler
 * last.
 */
#include "ui/CharacterSelection.h"

#include <cstdio>
#include <string>
#include <vector>

#include "sheets/DataSheet.h"
#include "ui/BattleNpcNames.h"
#include "ui/CharacterChoice.h"
#include "ui/SelectionApply.h"
#include "sheets/SheetCells.h"

namespace qorin::ui {

int fillEventNpcList(ChoiceList& list) {
  list.clear();
  std::vector<uint32_t> rows;
  if (!listSheetRows("ENpcResident", rows)) return -1;
  list.reserve(rows.size());
  int initial = -1;
  std::string name;
  for (uint32_t row : rows) {
    // Rows whose name cannot be read are left out, so list indices are positions, not row ids.
    if (!getSheetText("ENpcResident", row, 0, name)) continue;
    // A nameless resident still gets an entry labelled by its row; row 42 becomes "(#42)".
    if (name.empty()) name = "(#" + std::to_string(row) + ")";
    // The index is taken before add, so it is the item's position. When both rows are listed, the
    // later one overwrites it and becomes the initial item.
    if (row == kInitialEventNpcRows[0] || row == kInitialEventNpcRows[1]) initial = static_cast<int>(list.size());
    list.add(row, std::move(name));
  }
  return initial;
}

void fillBattleNpcList(ChoiceList& list) {
  list.clear();
  uint32_t first = 0, end = 0;
  std::vector<uint32_t> rows;
  // The name table is sized by the end of the sheet's row range; a missing sheet or range leaves
  // the list empty.
  if (!getSheetRowRange("BNpcBase", first, end) || !listSheetRows("BNpcBase", rows)) return;
  std::vector<uint16_t> names = loadBattleNameTable(end);
  list.reserve(rows.size());
  std::string name;
  char prefix[32];
  for (uint32_t row : rows) {
    // Past the table a row names itself, and the cast keeps only the low 16 bits: row 70000 would
    // look up name row 4464.
    uint16_t nameRow = row < names.size() ? names[row] : static_cast<uint16_t>(row);
    // Name row 0, like an unreadable name, gives "(no name)".
    if (nameRow == 0 || !getSheetText("BNpcName", nameRow, 0, name)) name = "(no name)";
    // Each label starts with both numbers, for example "#123 #45 " before the name, so the filter
    // also finds entries by row.
    std::snprintf(prefix, sizeof prefix, "#%u #%u ", row, unsigned{nameRow});
    list.add(row, prefix + name);
  }
}

void fillMountList(ChoiceList& list) {
  list.clear();
  std::vector<uint32_t> rows;
  if (!listSheetRows("Mount", rows)) return;
  std::string name;
  for (uint32_t row : rows) {
    if (!getSheetText("Mount", row, 0, name) || name.empty()) continue;
    // Besides unnamed or unreadable rows, rows with a zero in column 11 or 12 are left out.
    if (sheetNumberOr("Mount", row, 11, 0) == 0 || sheetNumberOr("Mount", row, 12, 0) == 0) continue;
    list.add(row, std::move(name));
  }
}

void fillMinionList(ChoiceList& list) {
  list.clear();
  std::vector<uint32_t> rows;
  if (!listSheetRows("Companion", rows)) return;
  std::string name;
  for (uint32_t row : rows) {
    if (!getSheetText("Companion", row, 0, name) || name.empty()) continue;
    list.add(row, std::move(name));
  }
}

void CharacterSelection::create() {
  int initial = fillEventNpcList(eventNpcs_);
  fillBattleNpcList(battleNpcs_);
  fillMountList(mounts_);
  fillMinionList(minions_);
  // Without an initial row, nothing is selected and the handler is not called.
  if (initial >= 0) select(kListEventNpc, initial);
}

ChoiceList* CharacterSelection::findList(int listId) {
  switch (listId) {
    case kListEventNpc: return &eventNpcs_;
    case kListBattleNpc: return &battleNpcs_;
    case kListMount: return &mounts_;
    case kListMinion: return &minions_;
    default: return nullptr;
  }
}

ChoiceList& CharacterSelection::list(int listId) {
  ChoiceList* l = findList(listId);
  // An unknown id falls back to the event list, so callers always get a list.
  return l ? *l : eventNpcs_;
}

int CharacterSelection::select(int listId, int index) {
  ChoiceList* l = findList(listId);
  if (!l) return 0;
  l->select(index);
  const ChoiceItem* item = l->selection();
  // An index outside the list clears the list's selection and returns 0 without touching the
  // character kind or the chosen name.
  if (!item) return 0;
  int kind = 0;
  switch (listId) {
    case kListEventNpc: kind = applyENpcBase(item->rowId); break;
    case kListBattleNpc: kind = applyBNpcBase(item->rowId); break;
    case kListMount: kind = applyMount(item->rowId); break;
    case kListMinion: kind = applyCompanion(item->rowId); break;
  }
  characterKind() = static_cast<CharacterKind>(kind);
  ChosenName& name = chosenName();
  name.text = item->text;
  name.kind = kind;
  // The count grows on every choice, a repeat of the same item included, so each choice is seen as
  // new.
  ++name.choices;
  // The handler runs after the kind and the name are stored, so what it refreshes sees the new
  // choice.
  if (chosen_) chosen_(kind);
  return kind;
}

}  // namespace qorin::ui
