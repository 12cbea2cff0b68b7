/*
 * Builds the eqp file: set records entries by set id, and bytes packs only the blocks the mask
 * marks, then writes the mask over the first eight bytes.
 */
#include "tools/chara/EqpWriter.h"

#include <stdexcept>

#include "chara/EqpFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

EqpBytes eqpBytes(uint64_t value) {
  EqpBytes out;
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

void EqpWriter::set(uint32_t setId, const EqpBytes& entry) {
  if (setId == 0 || setId >= eqp::kMaxBlocks * eqp::kEntriesPerBlock) throw std::out_of_range("set id outside 1 to 10239");
  entries_[setId] = entry;
}

std::vector<uint8_t> EqpWriter::bytes() const {
  // Block 0 is always stored: its entry 0 is the mask.
  uint64_t mask = 1;
  // Each set id marks its own block; with 160 entries per block, set ids 1 and 200 give mask 0b11
  // and two stored blocks.
  for (const auto& [setId, entry] : entries_) mask |= uint64_t(1) << (setId / eqp::kEntriesPerBlock);
  ByteWriter out;
  out.padTo(size_t(eqp::kBlockSize) * std::popcount(mask));
  for (const auto& [setId, entry] : entries_) {
    size_t at = 0;
    eqp::entryAt(mask, setId, at);
    for (size_t i = 0; i < eqp::kEntrySize; ++i) out.patch<uint8_t>(at + i, entry[i]);
  }
  out.patch<uint64_t>(eqp::kPresenceMaskAt, mask);
  return out.bytes;
}

}  // namespace qorin::tools
