#pragma once
// Reading the game's data sheets cell by cell. A sheet is its name: every
// request starts again from the name and finds the header and page files in
// the archive's cache of files read through readFileCached, where they stay
// for the life of the process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ByteView.h"
#include "sheets/SheetFormat.h"

namespace qorin {

// The longest sheet name whose page paths fit their 256-byte buffers.
constexpr size_t kMaxSheetNameLength = 232;
constexpr size_t kSheetPathCapacity = 256;

// "exd/%s.exh"; false when the name does not fit.
bool formatSheetHeaderPath(const char* sheet, char (&path)[kSheetPathCapacity]);
// "exd/%s_%d_%s.exd" when the header lists the wanted language, else "exd/%s_%d.exd".
bool formatSheetPagePath(const char* sheet, const SheetHeader& header, uint32_t firstRow,
                         char (&path)[kSheetPathCapacity]);

// The header of a sheet, read through the cache.
bool readSheetHeader(const char* sheet, SheetHeader& header);

struct SheetRow {
  SheetHeader header;
  ByteView page;        // the whole page file
  uint32_t offset = 0;  // of the row (its 6-byte row header) in the page
};

// Finds the row's page and the row in it. Fails when the header or page cannot
// be read, or the page's row index does not list the row (or lists it at 0).
bool findSheetRow(const char* sheet, uint32_t rowId, SheetRow& row);

// Why a row can or cannot be found, for messages that tell a damaged sheet
// from a row the sheet does not have: the file that could not be read (the
// header, or the page that would hold the row) is named.
enum class SheetRowStatus { Found, HeaderUnreadable, PageUnreadable, NoSuchRow };
struct SheetRowCheck {
  SheetRowStatus status = SheetRowStatus::Found;
  std::string file;  // the header or page path (empty when the name does not fit one)
};
SheetRowCheck checkSheetRow(const char* sheet, uint32_t rowId);

// The first row id of the first page and the end (first row id + row count)
// of the last page. False when the header cannot be read or lists no page.
bool getSheetRowRange(const char* sheet, uint32_t& firstRow, uint32_t& endRow);

// Every row id from the first row to the end, both included, for which
// findSheetRow succeeds, in ascending order; the same ids a walk over the whole
// range finds, without asking for the ids no page file lists.
bool listSheetRows(const char* sheet, std::vector<uint32_t>& rowIds);

// A located cell: its column and field, and for text the bytes from the text's
// start to the end of the page (the text ends at the first NUL in them).
struct SheetCell {
  SheetColumn column;
  ByteView field;  // the field in the fixed part (empty for types without a width)
  ByteView text;   // type 0 only
};
// False when the row is missing, the column index is not below the column
// count, or the field or the text's start lies outside the row or page.
bool findSheetCell(const char* sheet, uint32_t rowId, uint32_t column, SheetCell& cell);

// Writes the cell's value into buffer and returns its column type, or
// kSheetNoCell when the cell is missing. Numbers are written in host order;
// a value wider than bufferSize is not written. Text (type 0) is copied as it
// stands, markup included, and always terminated: text that does not fit is
// cut at the buffer's end, and text without its terminator ends with the page.
// Types 8, 10, 12 to 24 and above 32 write nothing.
uint32_t getSheetValue(const char* sheet, uint32_t rowId, uint32_t column, void* buffer, size_t bufferSize);

// The cell's text with its markup expanded, as valid UTF-8 (invalid bytes
// become U+FFFD). False, with the text empty, when the cell is missing or is
// not text. The raw text is read into 16,384 bytes and expanded within them.
constexpr size_t kSheetTextBufferSize = 16384;
bool getSheetText(const char* sheet, uint32_t rowId, uint32_t column, std::string& text);

}  // namespace qorin
