/*
 * Reads a number cell through getSheetValue and narrows the buffer to the column's field width;
 * sheetNumberOr wraps this with a default.
 */
#include "sheets/SheetCells.h"

#include "sheets/DataSheet.h"

namespace qorin {

bool readSheetNumber(const char* sheet, uint32_t row, uint32_t column, uint64_t& value) {
  uint64_t buffer = 0;
  uint32_t type = getSheetValue(sheet, row, column, &buffer, sizeof buffer);
  // A text cell fills the buffer with characters rather than a number, and a missing cell writes
  // nothing.
  if (type == kSheetNoCell || type == kSheetText) return false;
  switch (sheetFieldWidth(type)) {
    case 1: value = static_cast<uint8_t>(buffer); return true;
    case 2: value = static_cast<uint16_t>(buffer); return true;
    case 4: value = static_cast<uint32_t>(buffer); return true;
    case 8: value = buffer; return true;
    default: return false;  // types the reader writes nothing for
  }
}

uint64_t sheetNumberOr(const char* sheet, uint32_t row, uint32_t column, uint64_t fallback) {
  uint64_t value = fallback;
  // The result is ignored because a failed read leaves value untouched, so it still holds
  // fallback.
  readSheetNumber(sheet, row, column, value);
  return value;
}

}  // namespace qorin
