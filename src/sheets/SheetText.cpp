// A text cell as the user interface shows it.
#include <cstring>

#include "sheets/DataSheet.h"
#include "sheets/TextMarkup.h"
#include "sheets/Utf8Text.h"

namespace qorin {

bool getSheetText(const char* sheet, uint32_t rowId, uint32_t column, std::string& text) {
  text.clear();
  // Cells are read and expanded within this buffer; no cell read comes back
  // here, so one buffer per thread serves.
  static thread_local char work[kSheetTextBufferSize];
  work[0] = 0;
  if (getSheetValue(sheet, rowId, column, work, sizeof work) != kSheetText) return false;
  size_t length = expandInPlace(work, sizeof work);
  appendUtf8Replacing(text, std::string_view(work, length));
  return true;
}

}  // namespace qorin
