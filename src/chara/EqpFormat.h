#pragma once
// The equipment parameters (".eqp"): 8-byte entries in blocks of 160 set
// ids. The first 8 bytes are the presence mask of the blocks (bit b: block b
// is stored) and double as entry 0 of block 0; stored blocks follow each
// other in ascending order. All little-endian. The reader and the writer
// under tools/ share these numbers.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin::eqp {

constexpr size_t kPresenceMaskAt = 0;  // u64
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kEntriesPerBlock = 160;
constexpr uint32_t kBlockSize = kEntriesPerBlock * kEntrySize;
constexpr uint32_t kMaxBlocks = 64;  // one per mask bit

// The sections of an entry (and of the combined flags).
constexpr size_t kHeadSectionAt = 0, kHeadSectionSize = 2;
constexpr size_t kBodySectionAt = 2, kBodySectionSize = 2;
constexpr size_t kHandsSectionAt = 4, kHandsSectionSize = 2;
constexpr size_t kLegsSectionAt = 6, kLegsSectionSize = 1;
constexpr size_t kFeetSectionAt = 7, kFeetSectionSize = 1;

// Where the entry of set id s lies, given the presence mask; false when its
// block is not stored.
constexpr bool entryAt(uint64_t presence, uint32_t setId, size_t& at) {
  const uint32_t block = setId / kEntriesPerBlock;
  if (block >= kMaxBlocks || !((presence >> block) & 1)) return false;
  const uint64_t storedBelow = presence & ((uint64_t(1) << block) - 1);
  at = size_t(kBlockSize) * std::popcount(storedBelow) + size_t(kEntrySize) * (setId - kEntriesPerBlock * block);
  return true;
}

// The 8 bytes of set id s's entry; an empty view when the file does not hold
// them.
inline ByteView entry(ByteView file, uint32_t setId) {
  size_t at = 0;
  if (!entryAt(file.u64(kPresenceMaskAt), setId, at)) return {};
  return file.sub(at, kEntrySize);
}

}  // namespace qorin::eqp
