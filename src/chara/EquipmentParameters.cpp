// Equipment parameters: which body regions the worn pieces cover.
#include "chara/EqpFormat.h"
#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kEqpPath = "chara/xls/equipmentParameter/equipmentParameter.eqp";

// Bits of a body entry that send a section to the piece of its own slot; while
// one is clear the body entry's own section stands in for that piece.
constexpr uint16_t kBodyDefersHead = 0x0400;   // in the body section's u16
constexpr uint16_t kBodyDefersHands = 0x0200;  // in the body section's u16
constexpr uint8_t kBodyDefersLegs = 0x01;      // in the body section's second byte
// Bit of a legs entry's section that sends the feet section to the feet piece.
constexpr uint8_t kLegsDefersFeet = 0x20;

struct EqpTable {
  static constexpr bool kGameData = true;
  detail::TableSlot slot;
};
detail::TableSlot& eqpSlot() { return currentContext().get<EqpTable>().slot; }

// The 8-byte entry of a set id (set id 0 is looked up as 1); empty when the
// file does not hold it.
ByteView eqpEntryView(int setId) {
  if (setId < 0) return {};
  ByteView file = detail::loadTable(eqpSlot(), kEqpPath);
  return eqp::entry(file, setId == 0 ? 1u : static_cast<uint32_t>(setId));
}

}  // namespace

const uint8_t* eqpEntry(int setId) {
  ByteView entry = eqpEntryView(setId);
  return entry.empty() ? nullptr : entry.data();
}

EqpFlags combineEqp(const HumanParams& block) {
  using namespace eqp;
  EqpFlags flags;
  auto entryOf = [&](int slot) { return eqpEntryView(block.equipment[slot].setId); };
  const ByteView body = entryOf(kSlotBody);
  const uint16_t bodyBits = body.u16(kBodySectionAt);
  const ByteView head = !body.empty() && !(bodyBits & kBodyDefersHead) ? body : entryOf(kSlotHead);
  const ByteView hands = !body.empty() && !(bodyBits & kBodyDefersHands) ? body : entryOf(kSlotHands);
  const ByteView legs = !body.empty() && !(body.u8(kBodySectionAt + 1) & kBodyDefersLegs) ? body : entryOf(kSlotLegs);
  const ByteView feet = !legs.empty() && !(legs.u8(kLegsSectionAt) & kLegsDefersFeet) ? legs : entryOf(kSlotFeet);

  uint8_t* e = flags.bytes;
  auto copySection = [&](const ByteView& source, size_t at, size_t size) {
    if (source.empty()) return;
    for (size_t i = at; i < at + size; ++i) e[i] = source.u8(i);
  };
  copySection(head, kHeadSectionAt, kHeadSectionSize);
  copySection(body, kBodySectionAt, kBodySectionSize);
  copySection(hands, kHandsSectionAt, kHandsSectionSize);
  copySection(legs, kLegsSectionAt, kLegsSectionSize);
  copySection(feet, kFeetSectionAt, kFeetSectionSize);

  uint8_t& bodyLow = e[kBodySectionAt];
  uint8_t& legsByte = e[kLegsSectionAt];
  const int t = (e[kHandsSectionAt] >> 1) & 3;
  if (t == 0 || t == 2) {
    const uint8_t source = t == 0 ? 0x40 : 0x20;
    const bool set = bodyLow & source;
    bodyLow &= ~0x18;
    if (set) bodyLow |= 0x10;
  }
  const int u = (e[kFeetSectionAt] >> 1) & 3;
  if (u == 0) {
    legsByte &= ~0x0C;
  } else if (u == 2) {
    legsByte &= ~0x0C;
    if (legsByte & 0x10) legsByte |= 0x08;
  }
  return flags;
}

}  // namespace qorin
