#pragma once
// The sheets the selection dialog reads, with columns at the indices the
// dialog uses; tests fill the rows they need.
#include "UiFixture.h"

namespace qorin::test {

struct SelectionSheets {
  tools::SheetWriter modelChara{sheet("ModelChara", {kU8, kU16, kU8, kU8, kU16, kU8}, {{0, 100}})};
  tools::SheetWriter eNpcBase{makeENpcBase()};
  tools::SheetWriter npcEquip{makeNpcEquip()};
  tools::SheetWriter bNpcBase{sheet("BNpcBase", {kU8, kU8, kU8, kU8, kU8, kU16, kU16, kU16}, {{0, 20}})};
  tools::SheetWriter bNpcCustomize{sheet("BNpcCustomize", columns(26, kU8), {{0, 10}})};
  tools::SheetWriter mount{makeMount()};
  tools::SheetWriter companion{makeCompanion()};

  // ModelChara row: kind, model, body, variant, word at 4, stain.
  void modelRow(uint32_t row, uint8_t kind, uint16_t model, uint8_t body, uint8_t variant, uint16_t word, uint8_t stain) {
    const uint64_t v[] = {kind, model, body, variant, word, stain};
    for (uint32_t c = 0; c < 6; ++c) modelChara.setNumber(row, c, v[c]);
  }

  std::vector<const tools::SheetWriter*> all() const {
    return {&modelChara, &eNpcBase, &npcEquip, &bNpcBase, &bNpcCustomize, &mount, &companion};
  }

 private:
  // Columns 0-89: 35 and 63 u32 row ids, 36-61 customize bytes, 69, 72, ..., 88
  // whole equipment entries, 70, 73, ..., 89 their stains.
  static tools::SheetWriter makeENpcBase() {
    std::vector<uint32_t> types(90, kU8);
    types[35] = kU32;
    types[63] = kU32;
    types[69] = kU32;
    for (int c = 72; c <= 88; c += 2) types[c] = kU32;
    return sheet("ENpcBase", types, {{0, 10}, {1000000, 5000}});
  }
  static tools::SheetWriter makeNpcEquip() {
    std::vector<uint32_t> types(24, kU8);
    types[4] = kU32;
    for (int c = 7; c <= 23; c += 2) types[c] = kU32;
    return sheet("NpcEquip", types, {{0, 10}});
  }
  static tools::SheetWriter makeMount() {
    std::vector<uint32_t> types(38, kU8);
    types[0] = kText;
    types[8] = kU16;
    for (int c = 34; c <= 37; ++c) types[c] = kU32;
    return sheet("Mount", types, {{0, 10}});
  }
  static tools::SheetWriter makeCompanion() {
    std::vector<uint32_t> types(9, kU8);
    types[0] = kText;
    types[8] = kU32;
    return sheet("Companion", types, {{0, 10}});
  }
};

}  // namespace qorin::test
