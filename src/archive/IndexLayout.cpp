/*
 * Finds the file and folder segments of an index from the offsets and sizes in its header, and
 * cuts each one to the bytes the index actually holds. The folder segment is kept only when both
 * of its signed header values are positive; otherwise it stays empty.
 */
#include "archive/IndexLayout.h"

namespace qorin {
namespace {

constexpr size_t kFileSegmentOffset = kFileSegmentOffsetAt;
constexpr size_t kFileSegmentSize = kFileSegmentSizeAt;
constexpr size_t kFolderSegmentOffset = kFolderSegmentOffsetAt;
constexpr size_t kFolderSegmentSize = kFolderSegmentSizeAt;

// The segment [offset, offset + size) of the index, cut to the file's bytes.
ByteView segment(ByteView index, uint32_t offset, uint32_t size) {
  // An offset at or past the end gives an empty view, and a size past the end is shortened: offset
  // 100 and size 50 in a 120-byte index give 20 bytes.
  if (offset >= index.size()) return {};
  size_t available = index.size() - offset;
  return index.sub(offset, size < available ? size : available);
}

}  // namespace

IndexLayout indexLayout(ByteView index) {
  IndexLayout layout;
  layout.filesOffset = index.u32(kFileSegmentOffset);
  layout.files = segment(index, layout.filesOffset, index.u32(kFileSegmentSize));
  int32_t foldersOffset = index.i32(kFolderSegmentOffset);
  int32_t foldersSize = index.i32(kFolderSegmentSize);
  if (foldersOffset > 0 && foldersSize > 0)
    layout.folders = segment(index, static_cast<uint32_t>(foldersOffset), static_cast<uint32_t>(foldersSize));
  return layout;
}

}  // namespace qorin
