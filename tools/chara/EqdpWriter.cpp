/*
 * Lays out an eqdp file in one buffer: a header and block table sized for the block count, then
 * the entries of each stored block. Only blocks holding an entry take space, so stored blocks are
 * packed one after another, and missing entries inside a stored block stay zero.
 */
#include "tools/chara/EqdpWriter.h"

#include <algorithm>
#include <stdexcept>

#include "chara/EqdpFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> EqdpWriter::bytes() const {
  if (blockSize_ == 0) throw std::invalid_argument("block size 0");
  uint32_t count = blockCount_;
  for (const auto& [setId, entry] : entries_) count = std::max(count, setId / blockSize_ + 1);
  checkedU16(count, "block count");
  std::vector<bool> present(count, false);
  for (const auto& [setId, entry] : entries_) present[setId / blockSize_] = true;

  ByteWriter out;
  out.padTo(eqdp::entriesAt(count));
  out.patch<uint16_t>(eqdp::kFirstWordAt, 0);
  out.patch<uint16_t>(eqdp::kBlockSizeAt, blockSize_);
  out.patch<uint16_t>(eqdp::kBlockCountAt, static_cast<uint16_t>(count));
  // Block starts count entries, not bytes, and grow only past stored blocks: set ids 5 and 400
  // with block size 160 give starts 0, absent, 160.
  uint32_t start = 0;
  for (uint32_t b = 0; b < count; ++b) {
    out.patch<uint16_t>(eqdp::blockStartAt(b), present[b] ? checkedU16(start, "block start") : eqdp::kAbsentBlock);
    if (!present[b]) continue;
    out.padTo(eqdp::entryAt(count, start + blockSize_, 0));
    for (uint32_t p = 0; p < blockSize_; ++p) {
      auto it = entries_.find(b * blockSize_ + p);
      if (it != entries_.end()) out.patch<uint16_t>(eqdp::entryAt(count, start, p), it->second);
    }
    start += blockSize_;
  }
  return out.bytes;
}

}  // namespace qorin::tools
