#pragma once
// Reading number cells, for the selection and the dialogs. A cell that cannot
// be read (missing sheet, row or column, a text cell, or a type the reader
// leaves unconverted) leaves its target unchanged; a readable value is widened
// or cut to the target's width, so a byte column fills a 16-bit field and a
// 32-bit column a whole equipment entry.
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qorin {

// The cell as an unsigned number; false when it holds none.
bool readSheetNumber(const char* sheet, uint32_t row, uint32_t column, uint64_t& value);

template <typename T>
bool assignSheetNumber(const char* sheet, uint32_t row, uint32_t column, T& target) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
  uint64_t value = 0;
  if (!readSheetNumber(sheet, row, column, value)) return false;
  if constexpr (std::is_integral_v<T>) {
    target = static_cast<T>(value);
  } else {
    // A packed record (an equipment entry): its bytes take the value's low
    // bytes in host order, as the whole 32-bit value of the sheet.
    std::memcpy(static_cast<void*>(&target), &value, sizeof(T));
  }
  return true;
}

// The cell, or fallback when it holds no number.
uint64_t sheetNumberOr(const char* sheet, uint32_t row, uint32_t column, uint64_t fallback);

}  // namespace qorin
