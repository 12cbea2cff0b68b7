// One cell of a row: locating its field and text, and converting its value.
#include <algorithm>
#include <cstring>

#include "sheets/DataSheet.h"

namespace qorin {
namespace {

template <typename T>
void writeValue(void* buffer, size_t bufferSize, T value) {
  if (buffer && bufferSize >= sizeof value) std::memcpy(buffer, &value, sizeof value);
}

// Copies the text up to its NUL (or the end of the bytes) and terminates it,
// cut to fit the buffer.
void copyText(ByteView text, void* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return;
  std::string_view s = text.cstring(0);
  size_t n = std::min(s.size(), bufferSize - 1);
  char* out = static_cast<char*>(buffer);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

}  // namespace

bool findSheetCell(const char* sheet, uint32_t rowId, uint32_t column, SheetCell& cell) {
  SheetRow row;
  if (!findSheetRow(sheet, rowId, row) || !row.header.column(column, cell.column)) return false;
  // The field must lie in the fixed part of the row, and within the page.
  size_t width = sheetFieldWidth(cell.column.type);
  if (cell.column.offset + width > row.header.fixedRowSize) return false;
  uint64_t fixedAt = uint64_t{row.offset} + kSheetRowHeaderSize;
  uint64_t fieldAt = fixedAt + cell.column.offset;
  if (fieldAt + width > row.page.size()) return false;
  cell.field = row.page.sub(static_cast<size_t>(fieldAt), width);
  cell.text = ByteView();
  if (cell.column.type == kSheetText) {
    uint64_t textAt = fixedAt + row.header.fixedRowSize + readBE32(cell.field, 0);
    if (textAt >= row.page.size()) return false;
    cell.text = row.page.from(static_cast<size_t>(textAt));
  }
  return true;
}

uint32_t getSheetValue(const char* sheet, uint32_t rowId, uint32_t column, void* buffer, size_t bufferSize) {
  SheetCell cell;
  if (!findSheetCell(sheet, rowId, column, cell)) return kSheetNoCell;
  uint32_t type = cell.column.type;
  switch (type) {
    case kSheetText:
      copyText(cell.text, buffer, bufferSize);
      break;
    case 1:
    case 2:
    case 3:
      writeValue(buffer, bufferSize, cell.field.u8(0));
      break;
    case 4:
    case 5:
      writeValue(buffer, bufferSize, readBE16(cell.field, 0));
      break;
    case 6:
    case 7:
    case kSheetFloat:
      writeValue(buffer, bufferSize, readBE32(cell.field, 0));
      break;
    case kSheetUInt64:
      writeValue(buffer, bufferSize, readBE64(cell.field, 0));
      break;
    default:
      if (type >= kSheetFirstFlag && type <= kSheetLastFlag)
        writeValue(buffer, bufferSize, static_cast<uint8_t>((cell.field.u8(0) >> (type - kSheetFirstFlag)) & 1));
      // Every other type (8, 10, 12 to 24, above 32) writes nothing.
      break;
  }
  return type;
}

}  // namespace qorin
