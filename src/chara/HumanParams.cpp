/*
 * Turns human model slots 0 to 12 into their file-name suffixes and formats a variant entry as the
 * text the dialogs show; snprintf cuts the text to the given capacity.
 */
#include "chara/HumanParams.h"

#include <cstdio>

namespace qorin {

const char* slotSuffix(int slot) {
  static const char* const kSuffixes[] = {"met", "top", "glv", "dwn", "sho", "ear", "nek",
                                          "wrs", "rir", "ril", "hir", "fac", "til"};
  return slot >= 0 && slot < 13 ? kSuffixes[slot] : "";
}

void formatImcEntry(const ImcEntry& entry, char* out, size_t capacity) {
  std::snprintf(out, capacity, "v:%04d decal:%03d atr:%04X avfx:%04d ?:%02X", entry.materialVersion, entry.decal,
                entry.attributeMask, entry.vfxId, entry.lastByte);
}

}  // namespace qorin
