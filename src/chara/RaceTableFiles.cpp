/*
 * Reads race table files into their cache slots on demand and counts each archive read in the
 * current process context. This lets tests check that a loaded slot is not read again.
 */
#include "chara/RaceTableFiles.h"

#include "archive/GameArchive.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

struct ReadCount {
  uint32_t reads = 0;
};
uint32_t& readCount() { return currentContext().get<ReadCount>().reads; }

}  // namespace

namespace detail {

ByteView loadTable(TableSlot& slot, const std::string& path) {
  if (!slot.loaded) {
    // The count goes up on each attempt, so a failing file adds one at every lookup that retries
    // it.
    ++readCount();
    slot.bytes.clear();
    slot.loaded = readFile(path, slot.bytes) != kEntryNone;
    if (!slot.loaded) slot.bytes.clear();
  }
  return slot.loaded ? ByteView(slot.bytes.data(), slot.bytes.size()) : ByteView();
}

}  // namespace detail

int listedRaceIndex(int raceCode) {
  for (size_t i = 0; i < std::size(kListedRaceCodes); ++i)
    if (kListedRaceCodes[i] == raceCode) return static_cast<int>(i);
  return -1;
}

uint32_t raceTableReads() { return readCount(); }

}  // namespace qorin
