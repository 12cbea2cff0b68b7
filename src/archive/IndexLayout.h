#pragma once
// Where the record segments of a loaded index lie, cut to the file's bytes:
// the lookup and the order check must see exactly the same records.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

constexpr size_t kFileRecordSize = 16;     // index: file hash, folder hash, location, unused
constexpr size_t kFolderRecordSize = 16;   // index: folder hash, offset of its first file record, unused
constexpr size_t kFullPathRecordSize = 8;  // index2: full-path hash, location

struct IndexLayout {
  uint32_t filesOffset = 0;  // from the start of the index, as the header gives it
  ByteView files;            // the file (or index2) records
  ByteView folders;          // empty unless the header gives the folder segment a positive offset and size
};

IndexLayout indexLayout(ByteView index);

// The count of whole records of recordSize in the bytes.
inline size_t recordCount(ByteView records, size_t recordSize) { return records.size() / recordSize; }

}  // namespace qorin
