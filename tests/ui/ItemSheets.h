#pragma once
// The sheets the equipment dialogs read: "Item" (name, category, dyeable,
// slot category, main and second model), "Stain" and "ItemUICategory".
#include "UiFixture.h"

namespace qorin::test {

struct ItemSheets {
  tools::SheetWriter item{makeItem()};
  tools::SheetWriter stain{sheet("Stain", {kU8, kU8, kText}, {{0, 50}})};
  tools::SheetWriter uiCategory{sheet("ItemUICategory", {kText}, {{0, 100}})};

  // A model number: set (or model) id, body id, variant, stain.
  static uint64_t model(uint16_t id, uint16_t body, uint8_t variant, uint8_t stain) {
    return uint64_t{id} | uint64_t{body} << 16 | uint64_t{variant} << 32 | uint64_t{stain} << 48;
  }
  void addItem(uint32_t row, const std::string& name, uint32_t uiCat, uint32_t slotCat, bool dyeable, uint64_t main,
               uint64_t second = 0) {
    item.setText(row, 0, name);
    item.setNumber(row, 17, uiCat);
    item.setNumber(row, 22, dyeable ? 1 : 0);
    item.setNumber(row, 27, slotCat);
    item.setNumber(row, 28, main);
    item.setNumber(row, 29, second);
  }
  void addStains() {
    stain.setText(1, 2, "Snow White");
    stain.setText(2, 2, "");
    stain.setText(3, 2, "Soot Black");
  }

 private:
  static tools::SheetWriter makeItem() {
    std::vector<uint32_t> types(30, kU8);
    types[0] = kText;
    types[28] = kU64;
    types[29] = kU64;
    return sheet("Item", types, {{0, 1000}});
  }
};

}  // namespace qorin::test
