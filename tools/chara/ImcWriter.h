#pragma once
// Variant files (".imc"): a u16, the part mask, then per variant one 6-byte
// entry for each set bit of the mask, in bit order.
#include <bit>
#include <cstdint>
#include <vector>

#include "chara/HumanParams.h"

namespace qorin::tools {

class ImcWriter {
 public:
  explicit ImcWriter(uint16_t partMask, uint16_t firstWord = 0) : partMask_(partMask), firstWord_(firstWord) {}

  // The entry of (variant, part); part must have its bit in the mask.
  void set(uint32_t variant, uint32_t part, const ImcEntry& entry);
  // Variants stored (missing entries are written as the default entry).
  void setVariantCount(uint32_t count);
  std::vector<uint8_t> bytes() const;

  int partsPerVariant() const { return std::popcount(partMask_); }

 private:
  uint16_t partMask_;
  uint16_t firstWord_;
  std::vector<ImcEntry> entries_;
};

}  // namespace qorin::tools
