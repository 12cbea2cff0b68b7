#pragma once
// The variant file (".imc"): a u16 nobody reads, the part mask, then per
// variant one 6-byte entry for each set bit of the mask, in bit order. All
// little-endian. The reader and the writer under tools/ share these numbers.
#include <cstddef>
#include <cstdint>

#include "chara/HumanParams.h"
#include "platform/core/ByteView.h"

namespace qorin::imc {

constexpr size_t kFirstWordAt = 0;  // u16, not read
constexpr size_t kPartMaskAt = 2;   // u16, bit q: part q has entries
constexpr uint32_t kPartCount = 16;  // one per part mask bit
constexpr size_t kHeaderSize = 4;

// An entry (ImcEntry's fields, in file order).
constexpr size_t kEntrySize = 6;
constexpr size_t kMaterialVersionAt = 0;  // u8
constexpr size_t kDecalAt = 1;            // u8
constexpr size_t kAttributeMaskAt = 2;    // u16
constexpr size_t kVfxIdAt = 4;            // u8
constexpr size_t kLastByteAt = 5;         // u8

// Where entry number `index` (counted over all variants) starts.
constexpr uint64_t entryAt(uint64_t index) { return kHeaderSize + kEntrySize * index; }

// The part mask; false when the file is shorter than the field.
inline bool partMask(ByteView file, uint16_t& out) { return file.read(kPartMaskAt, out); }

// Entry number `index`; false when it does not lie wholly inside the file.
inline bool entry(ByteView file, uint64_t index, ImcEntry& out) {
  const uint64_t at = entryAt(index);
  if (at > file.size() || !file.has(static_cast<size_t>(at), kEntrySize)) return false;
  ByteView e = file.sub(static_cast<size_t>(at), kEntrySize);
  out.materialVersion = e.u8(kMaterialVersionAt);
  out.decal = e.u8(kDecalAt);
  out.attributeMask = e.u16(kAttributeMaskAt);
  out.vfxId = e.u8(kVfxIdAt);
  out.lastByte = e.u8(kLastByteAt);
  return true;
}

}  // namespace qorin::imc
