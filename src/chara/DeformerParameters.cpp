// Equipment and accessory deformer parameters: which race codes have their own
// model of a piece, and the model race a slot falls back to.
#include <array>

#include "chara/CharaPaths.h"
#include "chara/EqdpFormat.h"
#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

// One table slot per listed race code, for each of the equipment and accessory families.
constexpr size_t kListedCount = std::size(kListedRaceCodes);

struct DeformerTables {
  static constexpr bool kGameData = true;
  std::array<detail::TableSlot, kListedCount> equipment;
  std::array<detail::TableSlot, kListedCount> accessory;
  detail::TableSlot sharedAccessory;
};

DeformerTables& tables() { return currentContext().get<DeformerTables>(); }

constexpr const char* kSharedAccessoryPath = "chara/xls/charadb/AccessoryDeformerParameter.eqdp";

// A listed race first tries its own accessory file; only when that yields nothing and its slot is
// not marked loaded does it fall to the shared file, which then serves every later race code.
ByteView accessoryTable(int raceCode) {
  DeformerTables& t = tables();
  // Once the shared table is in, every race code uses it.
  if (t.sharedAccessory.loaded) return ByteView(t.sharedAccessory.bytes.data(), t.sharedAccessory.bytes.size());
  const int listed = listedRaceIndex(raceCode);
  if (listed >= 0) {
    ByteView own = detail::loadTableAt(t.accessory[listed], [raceCode] {
      return formatGamePath("chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp", raceCode);
    });
    if (!own.empty() || t.accessory[listed].loaded) return own;
  }
  return detail::loadTable(t.sharedAccessory, kSharedAccessoryPath);
}

}  // namespace

// Example: block size 160, set id 345 gives block 2, position 25; with 10 blocks the entry area
// starts at 6 + 2 * 10 = 26, so the entry is read at 26 + 2 * (start + 25).
uint16_t eqdpEntry(ByteView file, uint32_t setId) {
  const eqdp::Table table{file};
  const uint32_t blockSize = table.blockSize();
  const uint32_t blockCount = table.blockCount();
  // A zero block size (also what an empty or short file reads as) would divide by zero, so it
  // means no entry.
  if (blockSize == 0) return 0;
  const uint32_t block = setId / blockSize;
  const uint32_t position = setId % blockSize;
  if (block >= blockCount) return 0;
  const uint16_t start = table.blockStart(block);
  if (start == eqdp::kAbsentBlock) return 0;
  const uint64_t offset = eqdp::entryAt(blockCount, start, position);
  return offset < file.size() ? file.u16(static_cast<size_t>(offset)) : 0;
}

uint16_t equipmentDeformerEntry(int raceCode, int setId) {
  const int listed = listedRaceIndex(raceCode);
  // Unlisted race codes and negative set ids read as an entry of 0, which eqdpHasModel is then
  // asked about.
  if (listed < 0 || setId < 0) return 0;
  ByteView file = detail::loadTableAt(tables().equipment[listed], [raceCode] {
    return formatGamePath("chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", raceCode);
  });
  return eqdpEntry(file, static_cast<uint32_t>(setId));
}

uint16_t accessoryDeformerEntry(int raceCode, int setId) {
  if (setId < 0) return 0;
  return eqdpEntry(accessoryTable(raceCode), static_cast<uint32_t>(setId));
}

// Chooses the race code whose model a slot loads: its own when its table lists the part for the
// set, otherwise a fallback by the last digit of the race code, ending at 101.
void decideModelRace(HumanParams& block, int slot) {
  if (slot < 0 || slot >= kHumanVariantSlots) return;
  const int r = block.raceCode;
  const bool accessory = isAccessorySlot(slot);
  const int part = slotPart(slot);
  const int setId = block.equipment[slot].setId;
  auto has = [&](int raceCode) {
    const uint16_t entry =
        accessory ? accessoryDeformerEntry(raceCode, setId) : equipmentDeformerEntry(raceCode, setId);
    return eqdpHasModel(entry, part);
  };

  int race = 101;
  switch (r % 10) {
    case 1:
      if (r == 101) race = 101;
      else if (has(r)) race = r;
      else if ((r / 100) % 2 == 0 && r != 201) {
        // Example: race code 1201 without its own model tries 1101; 401 tries 201; in both cases
        // 101 if the fallback also lacks it.
        const int fallback = r == 1201 ? 1101 : 201;
        race = has(fallback) ? fallback : 101;
      }
      break;
    case 4:
      // Accessories of race codes ending in 4 always use 101, without asking any table.
      if (accessory) race = 101;
      else if (has(r)) race = r;
      else if (r == 104) race = 101;
      else {
        // Example: 1104 or 1204 falls to 1101, 904 to 901, and any other code ending in 4 (such as
        // 304) to 104.
        const int fallback = (r == 1204 || r == 1104) ? 1101 : r == 904 ? 901 : 104;
        race = has(fallback) ? fallback : 101;
      }
      break;
    default:
      if (accessory) race = 101;
      else if (has(r)) race = r;
      else if ((r / 100) % 2 == 1) race = 101;
      else race = has(201) ? 201 : 101;
      break;
  }
  // Slots outside 0 to 9 return early and leave modelRace untouched.
  block.modelRace[slot] = static_cast<uint16_t>(race);
}

}  // namespace qorin
