// Skeleton templates: which faces, hairs and headgear have extra skeletons.
#include <array>

#include "chara/EstFormat.h"
#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kTemplatePaths[4] = {
    "chara/xls/charadb/faceSkeletonTemplate.est",
    "chara/xls/charadb/hairSkeletonTemplate.est",
    "chara/xls/charadb/extra_met.est",
    "chara/xls/charadb/extra_top.est",
};

struct TemplateTables {
  static constexpr bool kGameData = true;
  std::array<detail::TableSlot, 4> slots;
};
std::array<detail::TableSlot, 4>& slots() { return currentContext().get<TemplateTables>().slots; }

}  // namespace

int32_t skeletonTemplate(int table, int raceCode, int partId) {
  if (table < 1 || table > 4) return -1;
  ByteView file = detail::loadTable(slots()[table - 1], kTemplatePaths[table - 1]);
  const uint32_t count = file.u32(est::kCountAt);
  if (count < 1) return -1;
  const uint32_t key = est::key(uint32_t(raceCode), uint32_t(partId));
  // Only keys inside the file are scanned; a key whose value lies past the
  // end counts as missing.
  for (uint64_t i = 0; i < count && est::keyAt(i) + est::kKeySize <= file.size(); ++i) {
    if (file.u32(static_cast<size_t>(est::keyAt(i))) != key) continue;
    const uint64_t valueAt = est::valueAt(count, i);
    if (valueAt + est::kValueSize > file.size()) return -1;
    return file.u16(static_cast<size_t>(valueAt));
  }
  return -1;
}

}  // namespace qorin
