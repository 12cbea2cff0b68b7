// Equipment parameters: which body regions the worn pieces cover.
#include <bit>

#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kEqpPath = "chara/xls/equipmentParameter/equipmentParameter.eqp";
constexpr uint32_t kEntriesPerBlock = 160;
constexpr uint32_t kEqpEntrySize = 8;
constexpr uint32_t kBlockBytes = kEntriesPerBlock * kEqpEntrySize;

struct EqpTable {
  detail::TableSlot slot;
};
detail::TableSlot& eqpSlot() { return currentContext().get<EqpTable>().slot; }

}  // namespace

const uint8_t* eqpEntry(int setId) {
  if (setId < 0) return nullptr;
  ByteView file = detail::loadTable(eqpSlot(), kEqpPath);
  const uint64_t presence = file.u64(0);
  const uint32_t s = setId == 0 ? 1 : static_cast<uint32_t>(setId);
  const uint32_t block = s / kEntriesPerBlock;
  if (block >= 64 || !((presence >> block) & 1)) return nullptr;
  const uint64_t below = presence & ((uint64_t(1) << block) - 1);
  const size_t offset = size_t(kBlockBytes) * std::popcount(below) + kEqpEntrySize * (s - kEntriesPerBlock * block);
  if (!file.has(offset, kEqpEntrySize)) return nullptr;
  return file.data() + offset;
}

EqpFlags combineEqp(const HumanParams& block) {
  EqpFlags flags;
  auto entryOf = [&](int slot) { return eqpEntry(block.equipment[slot].setId); };
  const uint8_t* body = entryOf(kSlotBody);
  const uint16_t bodyBits = body ? uint16_t(body[2] | (body[3] << 8)) : 0;
  const uint8_t* head = body && !(bodyBits & 0x0400) ? body : entryOf(kSlotHead);
  const uint8_t* hands = body && !(bodyBits & 0x0200) ? body : entryOf(kSlotHands);
  const uint8_t* legs = body && !(body[3] & 0x01) ? body : entryOf(kSlotLegs);
  const uint8_t* feet = legs && !(legs[6] & 0x20) ? legs : entryOf(kSlotFeet);

  uint8_t* e = flags.bytes;
  if (head) e[0] = head[0], e[1] = head[1];
  if (body) e[2] = body[2], e[3] = body[3];
  if (hands) e[4] = hands[4], e[5] = hands[5];
  if (legs) e[6] = legs[6];
  if (feet) e[7] = feet[7];

  const int t = (e[4] >> 1) & 3;
  if (t == 0 || t == 2) {
    const uint8_t source = t == 0 ? 0x40 : 0x20;
    const bool set = e[2] & source;
    e[2] &= ~0x18;
    if (set) e[2] |= 0x10;
  }
  const int u = (e[7] >> 1) & 3;
  if (u == 0) {
    e[6] &= ~0x0C;
  } else if (u == 2) {
    e[6] &= ~0x0C;
    if (e[6] & 0x10) e[6] |= 0x08;
  }
  return flags;
}

}  // namespace qorin
