/*
 * Reads the staining template through the archive once per process context and rewrites a
 * material's row table from it. entry() finds the key's template number in the key table and
 * slices out one 24-byte stain entry. applyStain calls it once for each row that has a stain word.
 */
#include "resource/StainingTemplate.h"

#include <cstring>
#include <memory>

#include "archive/GameArchive.h"
#include "platform/core/ProcessContext.h"

namespace qorin {

ByteView StainingTemplate::entry(int key, int stain) const {
  if (stain < 0 || stain >= static_cast<int>(stm::kEntries)) return {};
  ByteView bytes(bytes_.data(), bytes_.size());
  const uint32_t count = bytes.u16(stm::kCountAt);
  int templateNumber = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = stm::kKeysAt + size_t(i) * stm::kKeySize;
    if (!bytes.has(at, stm::kKeySize)) break;
    if (bytes.u16(at + stm::kKeyIdAt) == static_cast<uint16_t>(key))
      templateNumber = bytes.u16(at + stm::kKeyTemplateAt);
  }
  // Checked after the walk because the comparison above uses only the key's low 16 bits; a key
  // outside 0..65535 is rejected here.
  if (key < 0 || key > 0xFFFF) return {};
  if (templateNumber < 0 || static_cast<uint32_t>(templateNumber) >= count) return {};
  // Templates follow the key table, each 3072 bytes long: with count 2, template 1 and stain 3,
  // the entry starts at 8 + 8 + 3072 + 72 = 3160.
  const size_t at = stm::kKeysAt + size_t(count) * stm::kKeySize + size_t(templateNumber) * stm::kTemplateSize +
                    size_t(stain) * stm::kEntrySize;
  return bytes.has(at, stm::kEntrySize) ? bytes.sub(at, stm::kEntrySize) : ByteView();
}

namespace {
struct TemplateSlot {
  static constexpr bool kGameData = true;
  std::unique_ptr<StainingTemplate> loaded;
};
std::unique_ptr<StainingTemplate>& templateSlot() { return currentContext().get<TemplateSlot>().loaded; }
}  // namespace

const StainingTemplate& stainingTemplate() {
  auto& slot = templateSlot();
  if (!slot) {
    slot = std::make_unique<StainingTemplate>();
    std::vector<uint8_t> bytes;
    // When readFile reports kEntryNone, the template stays empty but is still kept, so the archive
    // is not asked again.
    if (readFile(stm::kPath, bytes) != kEntryNone) slot->setBytes(std::move(bytes));
  }
  return *slot;
}

void applyStain(uint16_t rows[16][16], const uint16_t stainWords[16], int stain, const StainingTemplate& templ) {
  for (int r = 0; r < 16; ++r) {
    // Read as signed, so a word with bit 15 set shifts to a negative key, which entry rejects; the
    // low five bits choose the groups to replace.
    const int16_t word = static_cast<int16_t>(stainWords[r]);
    if ((word & 0x1F) == 0) continue;
    const ByteView e = templ.entry(word >> 5, stain);
    if (e.empty()) continue;
    uint16_t half[stm::kEntryHalves];
    for (uint32_t h = 0; h < stm::kEntryHalves; ++h) half[h] = e.u16(size_t(h) * 2);
    uint16_t* row = rows[r];
    // Bits 0 to 2 each copy three halves at columns 0, 4 and 8; bits 3 and 4 each copy a single
    // half at columns 7 and 3.
    if (word & 1) std::memcpy(row + 0, half + 0, 3 * 2);
    if (word & 2) std::memcpy(row + 4, half + 4, 3 * 2);
    if (word & 4) std::memcpy(row + 8, half + 8, 3 * 2);
    if (word & 8) row[7] = half[7];
    if (word & 16) row[3] = half[3];
  }
}

}  // namespace qorin
