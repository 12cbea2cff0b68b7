#include "chara/RaceTableFiles.h"

#include "archive/GameArchive.h"
#include "chara/RaceTables.h"

namespace qorin {
namespace {

uint32_t& readCount() {
  static uint32_t count = 0;
  return count;
}

std::vector<void (*)()>& resetters() {
  static std::vector<void (*)()> all;
  return all;
}

}  // namespace

namespace detail {

ByteView loadTable(TableSlot& slot, const std::string& path) {
  if (!slot.loaded) {
    ++readCount();
    slot.bytes.clear();
    slot.loaded = readFile(path, slot.bytes) != kEntryNone;
    if (!slot.loaded) slot.bytes.clear();
  }
  return slot.loaded ? ByteView(slot.bytes.data(), slot.bytes.size()) : ByteView();
}

void clearTable(TableSlot& slot) {
  slot.loaded = false;
  slot.bytes.clear();
  slot.bytes.shrink_to_fit();
}

TableResetRegistration::TableResetRegistration(void (*reset)()) { resetters().push_back(reset); }

}  // namespace detail

int listedRaceIndex(int raceCode) {
  for (size_t i = 0; i < std::size(kListedRaceCodes); ++i)
    if (kListedRaceCodes[i] == raceCode) return static_cast<int>(i);
  return -1;
}

void resetRaceTables() {
  for (auto reset : resetters()) reset();
  readCount() = 0;
}

uint32_t raceTableReads() { return readCount(); }

}  // namespace qorin
