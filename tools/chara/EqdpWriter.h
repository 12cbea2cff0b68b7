#pragma once
// Equipment deformer parameters (".eqdp"): set ids in blocks of n entries,
// absent blocks marked 0xFFFF in the block table.
#include <cstdint>
#include <map>
#include <vector>

namespace qorin::tools {

class EqdpWriter {
 public:
  explicit EqdpWriter(uint16_t blockSize = 160) : blockSize_(blockSize) {}
  void set(uint32_t setId, uint16_t entry) { entries_[setId] = entry; }
  // Marks the race's own model of part q (0 to 4) for a set id.
  void setHasModel(uint32_t setId, int part) { entries_[setId] |= uint16_t(1u << (2 * part + 1)); }
  // Blocks written (at least one past the last block with an entry).
  void setBlockCount(uint16_t count) { blockCount_ = count; }
  std::vector<uint8_t> bytes() const;

 private:
  uint16_t blockSize_;
  uint16_t blockCount_ = 0;
  std::map<uint32_t, uint16_t> entries_;
};

}  // namespace qorin::tools
