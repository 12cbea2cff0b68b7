/*
 * Reads a page's row index, counting only the records that the index states and the page's bytes
 * actually hold, so the linear search in findRowOffset stays within the page.
 */
#include "sheets/PageRowIndex.h"

#include "sheets/SheetFormat.h"

namespace qorin {

uint32_t pageRowCount(ByteView page) {
  // Example: an index size of 40 states 5 records; a 64-byte page holds (64 - 32) / 8 = 4, so 4
  // are counted.
  uint32_t stated = readBE32(page, kSheetPageIndexSizeAt) / kSheetRowIndexRecordSize;
  size_t present = page.size() > kSheetPageIndexAt ? (page.size() - kSheetPageIndexAt) / kSheetRowIndexRecordSize : 0;
  return present < stated ? static_cast<uint32_t>(present) : stated;
}

uint32_t pageRowId(ByteView page, uint32_t i) {
  return readBE32(page, kSheetPageIndexAt + size_t{i} * kSheetRowIndexRecordSize);
}

bool findRowOffset(ByteView page, uint32_t rowId, uint32_t& offset) {
  uint32_t count = pageRowCount(page);
  for (uint32_t i = 0; i < count; ++i) {
    if (pageRowId(page, i) != rowId) continue;
    offset = readBE32(page, kSheetPageIndexAt + size_t{i} * kSheetRowIndexRecordSize + 4);
    return offset != 0;
  }
  return false;
}

}  // namespace qorin
