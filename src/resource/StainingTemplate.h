#pragma once
// The staining template ("chara/base_material/stainingtemplate.stm"): a key
// table that maps a stain word's key to a template, and per template 128
// stain entries of 12 half-floats that replace parts of a material's row
// table. Read once through the archive and kept for the rest of the run.
#include <cstdint>
#include <vector>

#include "platform/core/ByteView.h"

namespace qorin {

namespace stm {
constexpr const char* kPath = "chara/base_material/stainingtemplate.stm";
constexpr uint32_t kCountAt = 0x04;
constexpr uint32_t kKeysAt = 0x08;
constexpr uint32_t kKeySize = 4;
// Key record: the key (u16), then the number of its template (u16).
constexpr uint32_t kKeyIdAt = 0, kKeyTemplateAt = 2;
constexpr uint32_t kEntries = 128;
constexpr uint32_t kEntryHalves = 12;
constexpr uint32_t kEntrySize = kEntryHalves * 2;
constexpr uint32_t kTemplateSize = kEntries * kEntrySize;  // 3072
}  // namespace stm

class StainingTemplate {
 public:
  // Takes the file's bytes (an empty vector: no template).
  void setBytes(std::vector<uint8_t> bytes) { bytes_ = std::move(bytes); }
  bool empty() const { return bytes_.empty(); }

  // The 12 half-floats of stain entry `stain` of the template the key names;
  // empty when the key is missing (the last pair with the key wins), its
  // template number is not below the count, the stain is outside 0..127, or
  // the entry lies past the bytes.
  ByteView entry(int key, int stain) const;

 private:
  std::vector<uint8_t> bytes_;
};

// The process context's template, read from the archive on first use.
const StainingTemplate& stainingTemplate();

// Rewrites a copy of a row table (16 rows of 16 half-floats) by a stain: each
// row's stain word picks a template by its key (word >> 5) and which groups of
// the row the template's entry replaces (word & 0x1F).
void applyStain(uint16_t rows[16][16], const uint16_t stainWords[16], int stain, const StainingTemplate& templ);

}  // namespace qorin
