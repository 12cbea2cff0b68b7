/*
 * Computes the archive's case-folded path CRC-32 over a 256-entry table that is built at compile
 * time.
 */
#include "archive/ArchiveHash.h"

#include <array>

namespace qorin {
namespace {

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Each entry is the byte's CRC after eight reflected shifts; entry 0 stays 0.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t archiveHash(const void* bytes, int length) {
  uint32_t crc = 0xFFFFFFFFu;
  if (length < 1 || !bytes) return crc;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (int i = 0; i < length; ++i) {
    uint8_t b = p[i];
    // Only 'A' to 'Z' fold, so "Chara" and "chara" hash alike; bytes above 0x7F pass unchanged.
    if (b >= 0x41 && b <= 0x5A) b += 0x20;
    crc = (crc >> 8) ^ kTable[(crc ^ b) & 0xFF];
  }
  return crc;
}

}  // namespace qorin
