#pragma once
// The equipment deformer parameters (".eqdp"): a u16 nobody reads, the block
// size n (set ids per block), the block count c, the block table (the start
// of each block, counted in entries from the start of the entry area; absent
// blocks hold kAbsentBlock), then the entries of the present blocks, one u16
// per set id. All little-endian. The reader and the writer under tools/ share
// these numbers.
#include <cstddef>
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin::eqdp {

constexpr size_t kFirstWordAt = 0;   // u16, not read
constexpr size_t kBlockSizeAt = 2;   // u16
constexpr size_t kBlockCountAt = 4;  // u16
constexpr size_t kBlockTableAt = 6;  // c x u16 block starts
constexpr size_t kBlockStartSize = 2;
constexpr size_t kEntrySize = 2;
constexpr uint16_t kAbsentBlock = 0xFFFF;

// Where the block table holds the start of block b.
constexpr uint64_t blockStartAt(uint64_t block) { return kBlockTableAt + kBlockStartSize * block; }
// Where the entry area starts in a file of c blocks.
constexpr uint64_t entriesAt(uint64_t blockCount) { return blockStartAt(blockCount); }
// Where the entry at `position` of a block starting at `start` lies.
constexpr uint64_t entryAt(uint64_t blockCount, uint64_t start, uint64_t position) {
  return entriesAt(blockCount) + kEntrySize * (start + position);
}

// The fields of a file read in place; every field past the bytes reads as 0
// (a block start past the bytes reads as absent).
struct Table {
  ByteView file;

  uint16_t blockSize() const { return file.u16(kBlockSizeAt); }
  uint16_t blockCount() const { return file.u16(kBlockCountAt); }
  uint16_t blockStart(uint32_t block) const {
    return file.u16(static_cast<size_t>(blockStartAt(block)), kAbsentBlock);
  }
};

}  // namespace qorin::eqdp
