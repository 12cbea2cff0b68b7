#pragma once
// The layout of a sheet's header (".exh") and page (".exd") files. The reader
// and the sheet writer under tools/ both build on these names. Every number in
// these files is big-endian except the language entries.
#include <cstddef>
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

// Header file.
constexpr size_t kSheetHeaderFixedRowSizeAt = 6;
constexpr size_t kSheetHeaderColumnCountAt = 8;
constexpr size_t kSheetHeaderPageCountAt = 10;
constexpr size_t kSheetHeaderLanguageCountAt = 12;
constexpr size_t kSheetHeaderColumnsAt = 32;
constexpr size_t kSheetColumnDefSize = 4;    // u16 type, u16 offset in the fixed part
constexpr size_t kSheetPageDefSize = 8;      // u32 first row id, u32 row count
constexpr size_t kSheetLanguageEntrySize = 2;  // language byte, zero byte (little-endian u16)

// Page file.
constexpr size_t kSheetPageIndexSizeAt = 8;
constexpr size_t kSheetPageIndexAt = 32;
constexpr size_t kSheetRowIndexRecordSize = 8;  // u32 row id, u32 row offset in the page
constexpr size_t kSheetRowHeaderSize = 6;       // u32 data size, u16 count (neither is used)

// Column types: 1 to 3 are one byte, 4 and 5 two bytes, 6 and 7 four bytes
// (each pair told apart only by the signedness its reader expects).
enum SheetColumnType : uint32_t {
  kSheetText = 0,
  kSheetFloat = 9,
  kSheetUnconverted64 = 10,  // an eight-byte field the reader leaves alone
  kSheetUInt64 = 11,
  kSheetFirstFlag = 25,  // 25 to 32: bit (type - 25) of a byte
  kSheetLastFlag = 32,
};
// What getSheetValue returns for a missing cell.
constexpr uint32_t kSheetNoCell = 0xFFFFFFFFu;

// Bytes of a column's field in the fixed part of a row; 0 for the types whose
// value the reader does not convert.
constexpr size_t sheetFieldWidth(uint32_t type) {
  if (type == kSheetText) return 4;
  if (type >= 1 && type <= 3) return 1;
  if (type == 4 || type == 5) return 2;
  if (type == 6 || type == 7 || type == kSheetFloat) return 4;
  if (type == kSheetUInt64) return 8;
  if (type >= kSheetFirstFlag && type <= kSheetLastFlag) return 1;
  return 0;
}

// Big-endian reads over outside bytes (fallback 0 when they do not fit).
inline uint16_t readBE16(ByteView bytes, size_t at) {
  uint16_t v = bytes.u16(at);
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}
inline uint32_t readBE32(ByteView bytes, size_t at) { return __builtin_bswap32(bytes.u32(at)); }
inline uint64_t readBE64(ByteView bytes, size_t at) { return __builtin_bswap64(bytes.u64(at)); }

struct SheetColumn {
  uint32_t type = 0;
  uint32_t offset = 0;  // of the field within the fixed part of a row
};

struct SheetPage {
  uint32_t firstRow = 0;
  uint32_t rowCount = 0;
  // Computed wide so that a page ending past 2^32 - 1 does not wrap.
  uint64_t end() const { return static_cast<uint64_t>(firstRow) + rowCount; }
  bool holds(uint32_t row) const { return firstRow <= row && row < end(); }
};

// A view of a header file. The counts are as the file states them; the table
// accessors only give entries whose bytes exist.
struct SheetHeader {
  ByteView bytes;
  uint32_t fixedRowSize = 0;
  uint32_t columnCount = 0;
  uint32_t pageCount = 0;
  uint32_t languageCount = 0;

  // False when the bytes are too short to hold the counts.
  static bool parse(ByteView bytes, SheetHeader& header);

  size_t pagesAt() const { return kSheetHeaderColumnsAt + kSheetColumnDefSize * size_t{columnCount}; }
  size_t languagesAt() const { return pagesAt() + kSheetPageDefSize * size_t{pageCount}; }

  // Columns at or above columnCount do not exist.
  bool column(uint32_t index, SheetColumn& out) const;
  // Page definitions present in the bytes (at most pageCount).
  uint32_t availablePages() const;
  SheetPage page(uint32_t index) const;
  // Whether the header lists the language id.
  bool listsLanguage(uint32_t id) const;
};

}  // namespace qorin
