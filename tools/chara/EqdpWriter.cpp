#include "tools/chara/EqdpWriter.h"

#include <algorithm>
#include <stdexcept>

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
  out.u16(0);
  out.u16(blockSize_);
  out.u16(static_cast<uint16_t>(count));
  uint32_t start = 0;
  for (uint32_t b = 0; b < count; ++b) {
    out.u16(present[b] ? checkedU16(start, "block start") : 0xFFFF);
    if (present[b]) start += blockSize_;
  }
  for (uint32_t b = 0; b < count; ++b) {
    if (!present[b]) continue;
    for (uint32_t p = 0; p < blockSize_; ++p) {
      auto it = entries_.find(b * blockSize_ + p);
      out.u16(it == entries_.end() ? 0 : it->second);
    }
  }
  return out.bytes;
}

}  // namespace qorin::tools
