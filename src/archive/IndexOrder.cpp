#include "archive/IndexOrder.h"

#include "archive/IndexLayout.h"

namespace qorin {
namespace {

// True when the key of every record is at least that of the one before.
// Four records a step with one branch for the four comparisons: the scan runs
// once per index, right after the read of the file, and this way it costs
// about a quarter less than a branch per record.
template <typename Key, size_t recordSize>
bool ascending(ByteView records) {
  const size_t count = recordCount(records, recordSize);
  Key previous = 0;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    ByteView step = records.sub(i * recordSize, 4 * recordSize);
    Key k0 = step.get<Key>(0), k1 = step.get<Key>(recordSize), k2 = step.get<Key>(2 * recordSize),
        k3 = step.get<Key>(3 * recordSize);
    if ((k0 < previous) | (k1 < k0) | (k2 < k1) | (k3 < k2)) return false;
    previous = k3;
  }
  for (; i < count; ++i) {
    Key key = records.get<Key>(i * recordSize);
    if (key < previous) return false;
    previous = key;
  }
  return true;
}

}  // namespace

IndexOrder checkIndexOrder(ByteView index, uint32_t variant) {
  IndexOrder order;
  IndexLayout layout = indexLayout(index);
  if (variant == 1) {
    order.foldersSorted = ascending<uint32_t, kFolderRecordSize>(layout.folders);
    // File hash then folder hash, little-endian: read as one 64-bit word the
    // folder hash is the high half, so the word orders records as the walk does.
    order.filesSorted = ascending<uint64_t, kFileRecordSize>(layout.files);
  } else if (variant == 2) {
    order.filesSorted = ascending<uint32_t, kFullPathRecordSize>(layout.files);
  }
  return order;
}

}  // namespace qorin
