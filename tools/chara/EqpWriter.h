#pragma once
// Equipment parameters (".eqp"): 8-byte entries in blocks of 160; the first
// 8 bytes (entry 0 of block 0, always stored) are the presence mask of the
// blocks.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace qorin::tools {

using EqpBytes = std::array<uint8_t, 8>;

// Eight bytes from a 64-bit value (byte 0 is the low byte).
EqpBytes eqpBytes(uint64_t value);

class EqpWriter {
 public:
  // Set id 0 cannot be given: its place holds the mask.
  void set(uint32_t setId, const EqpBytes& entry);
  std::vector<uint8_t> bytes() const;

 private:
  std::map<uint32_t, EqpBytes> entries_;
};

}  // namespace qorin::tools
