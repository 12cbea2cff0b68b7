/*
 * Keeps a flat list of entries, partsPerVariant of them per variant, which set grows on demand and
 * bytes writes after the header in list order.
 */
#include "tools/chara/ImcWriter.h"

#include <stdexcept>

#include "chara/ImcFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

// Also shrinks the list when count is lower; new slots get the default entry.
void ImcWriter::setVariantCount(uint32_t count) {
  entries_.resize(size_t(count) * partsPerVariant(), kDefaultImcEntry);
}

void ImcWriter::set(uint32_t variant, uint32_t part, const ImcEntry& entry) {
  if (part >= imc::kPartCount || !((partMask_ >> part) & 1)) throw std::invalid_argument("part not in the part mask");
  // k counts the mask bits at or below part, less one: mask 0x05, part 2 gives popcount(0x05 &
  // 0x07) - 1 = 1, the second entry of each variant.
  const int k = std::popcount(uint32_t(partMask_) & ((2u << part) - 1u)) - 1;
  const size_t index = size_t(variant) * partsPerVariant() + k;
  if (entries_.size() <= index) setVariantCount(variant + 1);
  entries_[index] = entry;
}

std::vector<uint8_t> ImcWriter::bytes() const {
  ByteWriter out;
  out.padTo(imc::kHeaderSize);
  out.patch<uint16_t>(imc::kFirstWordAt, firstWord_);
  out.patch<uint16_t>(imc::kPartMaskAt, partMask_);
  for (const ImcEntry& e : entries_) {
    const size_t at = out.size();
    out.padTo(at + imc::kEntrySize);
    out.patch<uint8_t>(at + imc::kMaterialVersionAt, e.materialVersion);
    out.patch<uint8_t>(at + imc::kDecalAt, e.decal);
    out.patch<uint16_t>(at + imc::kAttributeMaskAt, e.attributeMask);
    out.patch<uint8_t>(at + imc::kVfxIdAt, e.vfxId);
    out.patch<uint8_t>(at + imc::kLastByteAt, e.lastByte);
  }
  return out.bytes;
}

}  // namespace qorin::tools
