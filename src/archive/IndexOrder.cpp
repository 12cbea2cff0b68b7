#include "archive/IndexOrder.h"

#include "archive/IndexLayout.h"

namespace qorin {
namespace {

// True when the key of every record is at least that of the one before. The
// record size is a constant so the reads compile to a plain strided scan: at
// a million entries this runs once per index, beside the read of the file.
template <typename Key, size_t recordSize>
bool ascending(ByteView records) {
  const size_t count = recordCount(records, recordSize);
  Key previous = 0;
  for (size_t i = 0; i < count; ++i) {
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
