/*
 * Caches a sorted copy of each page's row index in a map held by the current process context,
 * keyed by the page's address and size. findCachedRowOffset empties the whole map whenever the
 * archive's generation changes. It builds a page's sorted records on that page's first lookup and
 * then binary-searches them.
 */
#include "sheets/CachedRowLookup.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/GameArchive.h"
#include "platform/core/ProcessContext.h"
#include "sheets/PageRowIndex.h"
#include "sheets/SheetFormat.h"

namespace qorin {
namespace {

struct RowRecord {
  uint32_t id;
  uint32_t offset;
};

struct PageKey {
  const uint8_t* data;
  size_t size;
  bool operator==(const PageKey&) const = default;
};
struct PageKeyHash {
  // Pages are told apart only by address and size, which holds because cached pages stay put
  // within one generation.
  size_t operator()(const PageKey& k) const { return std::hash<const void*>()(k.data) ^ k.size; }
};

struct RowLookupCache {
  static constexpr bool kGameData = true;
  uint64_t generation = 0;
  std::unordered_map<PageKey, std::vector<RowRecord>, PageKeyHash> pages;
};

RowLookupCache& lookupCache() { return currentContext().get<RowLookupCache>(); }

// The page's records sorted by id, keeping only the first record of each id.
std::vector<RowRecord> sortedRecords(ByteView page) {
  uint32_t count = pageRowCount(page);
  std::vector<RowRecord> records;
  records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    records.push_back({pageRowId(page, i),
                       readBE32(page, kSheetPageIndexAt + size_t{i} * kSheetRowIndexRecordSize + 4)});
  }
  // stable_sort keeps records with equal ids in index order, so unique keeps the first record of
  // each id, as a front-to-back walk would find it.
  std::stable_sort(records.begin(), records.end(), [](const RowRecord& a, const RowRecord& b) { return a.id < b.id; });
  records.erase(std::unique(records.begin(), records.end(),
                            [](const RowRecord& a, const RowRecord& b) { return a.id == b.id; }),
                records.end());
  return records;
}

}  // namespace

bool findCachedRowOffset(ByteView page, uint32_t rowId, uint32_t& offset) {
  RowLookupCache& cache = lookupCache();
  uint64_t generation = gameArchive().generation;
  if (cache.generation != generation) {
    cache.pages.clear();
    cache.generation = generation;
  }
  // try_emplace adds an empty vector for a page not yet seen, and added then triggers filling it.
  auto [entry, added] = cache.pages.try_emplace(PageKey{page.data(), page.size()});
  if (added) entry->second = sortedRecords(page);
  const std::vector<RowRecord>& records = entry->second;
  auto found = std::lower_bound(records.begin(), records.end(), rowId,
                                [](const RowRecord& r, uint32_t id) { return r.id < id; });
  if (found == records.end() || found->id != rowId) return false;
  offset = found->offset;
  // An offset of 0 counts as not found, the same as an id the index lacks.
  return offset != 0;
}

}  // namespace qorin
