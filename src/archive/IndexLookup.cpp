#include "archive/IndexLookup.h"

#include "archive/IndexLayout.h"

namespace qorin {
namespace {

// The first record whose key is not below target: by halving when the
// records are sorted, else by walking them from the first. (Written out: the
// clang that builds the fuzz targets cannot use the standard ranges.)
template <typename Key>
size_t firstNotBelow(ByteView records, size_t recordSize, Key target, bool sorted) {
  auto below = [&](size_t i) { return records.get<Key>(i * recordSize) < target; };
  size_t low = 0, high = recordCount(records, recordSize);
  if (!sorted) {
    while (low < high && below(low)) ++low;
    return low;
  }
  // The records before low are below target, those from high on are not.
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    if (below(middle)) low = middle + 1;
    else high = middle;
  }
  return low;
}

uint32_t entryOffset(uint32_t location, uint32_t& datNumber) {
  datNumber = (location >> 1) & 7;
  return (location & 0xFFFFFFF0u) * 8;
}

uint32_t lookUpInIndex(const IndexLayout& layout, const IndexOrder& order, const ArchiveKey& key,
                       uint32_t& datNumber) {
  size_t cursor = 0;  // relative to the file segment
  if (!layout.folders.empty()) {
    size_t folder = firstNotBelow<uint32_t>(layout.folders, kFolderRecordSize, key.folderHash, order.foldersSorted);
    // Past every folder record the file records are searched from their start.
    if (folder < recordCount(layout.folders, kFolderRecordSize)) {
      size_t at = folder * kFolderRecordSize;
      if (layout.folders.u32(at + kFolderHashAt) != key.folderHash) return 0;
      uint32_t first = layout.folders.u32(at + kFolderFirstFileAt);
      // A folder whose first entry lies outside the file segment has no entries we can read.
      if (first < layout.filesOffset || first - layout.filesOffset > layout.files.size()) return 0;
      cursor = first - layout.filesOffset;
    }
  }
  // A folder that points between records starts a run of its own, whose order was never checked.
  bool sorted = order.filesSorted && cursor % kFileRecordSize == 0;
  ByteView files = layout.files.from(cursor);
  uint64_t target = uint64_t{key.folderHash} << 32 | key.fileHash;
  size_t at = firstNotBelow<uint64_t>(files, kFileRecordSize, target, sorted) * kFileRecordSize;
  if (!files.has(at, kFileRecordSize) || files.u64(at + kFileHashAt) != target) return 0;
  return entryOffset(files.u32(at + kFileLocationAt), datNumber);
}

uint32_t lookUpInIndex2(const IndexLayout& layout, const IndexOrder& order, const ArchiveKey& key,
                        uint32_t& datNumber) {
  size_t at = firstNotBelow<uint32_t>(layout.files, kFullPathRecordSize, key.fullHash, order.filesSorted) *
              kFullPathRecordSize;
  if (!layout.files.has(at, kFullPathRecordSize) || layout.files.u32(at + kFullPathHashAt) != key.fullHash) return 0;
  return entryOffset(layout.files.u32(at + kFullPathLocationAt), datNumber);
}

}  // namespace

uint32_t lookUpEntry(ByteView index, uint32_t variant, const IndexOrder& order, const ArchiveKey& key,
                     uint32_t& datNumber) {
  datNumber = 0;
  if (variant == 1) return lookUpInIndex(indexLayout(index), order, key, datNumber);
  if (variant == 2) return lookUpInIndex2(indexLayout(index), order, key, datNumber);
  return 0;
}

}  // namespace qorin
