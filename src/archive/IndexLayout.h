#pragma once
// Where the record segments of a loaded index lie, cut to the file's bytes:
// the lookup and the order check must see exactly the same records.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

// Where the header gives the segments: offset and size (u32 each) of the
// file (or index2) records, and of the folder records.
constexpr size_t kFileSegmentOffsetAt = 0x408;
constexpr size_t kFileSegmentSizeAt = 0x40C;
constexpr size_t kFolderSegmentOffsetAt = 0x4E4;
constexpr size_t kFolderSegmentSizeAt = 0x4E8;
constexpr size_t kIndexHeaderSize = 0x800;  // what our writer puts before the records

constexpr size_t kFileRecordSize = 16;     // index: file hash, folder hash, location, unused
constexpr size_t kFolderRecordSize = 16;   // index: folder hash, offset of its first file record, unused
constexpr size_t kFullPathRecordSize = 8;  // index2: full-path hash, location
// Record fields (u32). A file record's two hashes read as one little-endian
// u64 give (folder hash << 32 | file hash), the order the records are sorted in.
constexpr size_t kFileHashAt = 0, kFileFolderHashAt = 4, kFileLocationAt = 8;
constexpr size_t kFolderHashAt = 0, kFolderFirstFileAt = 4;
constexpr size_t kFullPathHashAt = 0, kFullPathLocationAt = 4;

struct IndexLayout {
  uint32_t filesOffset = 0;  // from the start of the index, as the header gives it
  ByteView files;            // the file (or index2) records
  ByteView folders;          // empty unless the header gives the folder segment a positive offset and size
};

IndexLayout indexLayout(ByteView index);

// The count of whole records of recordSize in the bytes.
inline size_t recordCount(ByteView records, size_t recordSize) { return records.size() / recordSize; }

}  // namespace qorin
