#include "chara/RaceTableFiles.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "archive/GameArchive.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

struct ReadCount {
  uint32_t reads = 0;
};
uint32_t& readCount() { return currentContext().get<ReadCount>().reads; }

struct ServedTables {
  std::unordered_map<std::string, std::vector<uint8_t>> files;
};
ServedTables& served() { return currentContext().get<ServedTables>(); }

}  // namespace

namespace detail {

ByteView loadTable(TableSlot& slot, const std::string& path) {
  if (!slot.loaded) {
    ++readCount();
    slot.bytes.clear();
    if (const std::vector<uint8_t>* bytes = servedTableFile(path)) {
      slot.bytes = *bytes;
      slot.loaded = true;
      return ByteView(slot.bytes.data(), slot.bytes.size());
    }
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

void serveTableFile(const std::string& path, std::vector<uint8_t> bytes) { served().files[path] = std::move(bytes); }

const std::vector<uint8_t>* servedTableFile(const std::string& path) {
  ServedTables& tables = served();
  if (tables.files.empty()) return nullptr;
  auto found = tables.files.find(path);
  return found == tables.files.end() ? nullptr : &found->second;
}

}  // namespace qorin
