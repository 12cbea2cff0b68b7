#include "tools/chara/EqpWriter.h"

#include <stdexcept>

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

EqpBytes eqpBytes(uint64_t value) {
  EqpBytes out;
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

void EqpWriter::set(uint32_t setId, const EqpBytes& entry) {
  if (setId == 0 || setId >= 64 * 160) throw std::out_of_range("set id outside 1 to 10239");
  entries_[setId] = entry;
}

std::vector<uint8_t> EqpWriter::bytes() const {
  uint64_t mask = 1;
  for (const auto& [setId, entry] : entries_) mask |= uint64_t(1) << (setId / 160);
  ByteWriter out;
  for (uint32_t b = 0; b < 64; ++b) {
    if (!((mask >> b) & 1)) continue;
    const size_t blockAt = out.size();
    out.padTo(blockAt + 160 * 8);
    for (auto it = entries_.lower_bound(b * 160); it != entries_.end() && it->first < (b + 1) * 160; ++it)
      for (int i = 0; i < 8; ++i) out.bytes[blockAt + 8 * (it->first - b * 160) + i] = it->second[i];
  }
  out.patch<uint64_t>(0, mask);
  return out.bytes;
}

}  // namespace qorin::tools
