/*
 * Builds header and page paths from a sheet's name and reads them through the archive's file cache
 * to find and list rows. Every request rereads the header by name and picks the page whose range
 * holds the row, or the page starting at row 0. It then searches that page through
 * findCachedRowOffset. checkSheetRow takes the same steps but stops at the first failure to say
 * which step failed. listSheetRows reads each named page once and confirms each id with
 * findSheetRow.
 */
#include "sheets/DataSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/GameArchive.h"
#include "sheets/CachedRowLookup.h"
#include "sheets/PageRowIndex.h"
#include "sheets/SheetLanguage.h"

namespace qorin {
namespace {

bool fitsName(const char* sheet) { return sheet && std::strlen(sheet) <= kMaxSheetNameLength; }

// snprintf returns the length it needed, so a negative result or one reaching the capacity means
// the path failed or was cut.
bool formatted(int written) { return written >= 0 && static_cast<size_t>(written) < kSheetPathCapacity; }

// The page that holds the row: the first page definition whose range holds it,
// otherwise the page that starts at row 0.
uint32_t pageFirstRowFor(const SheetHeader& header, uint32_t rowId) {
  uint32_t pages = header.availablePages();
  for (uint32_t i = 0; i < pages; ++i) {
    SheetPage page = header.page(i);
    if (page.holds(rowId)) return page.firstRow;
  }
  return 0;
}

bool readPage(const char* sheet, const SheetHeader& header, uint32_t firstRow, ByteView& page) {
  char path[kSheetPathCapacity];
  return formatSheetPagePath(sheet, header, firstRow, path) && readFileCached(path, page);
}

}  // namespace

bool formatSheetHeaderPath(const char* sheet, char (&path)[kSheetPathCapacity]) {
  return fitsName(sheet) && formatted(std::snprintf(path, sizeof path, "exd/%s.exh", sheet));
}

bool formatSheetPagePath(const char* sheet, const SheetHeader& header, uint32_t firstRow,
                         char (&path)[kSheetPathCapacity]) {
  if (!fitsName(sheet)) return false;
  uint32_t language = wantedLanguageId();
  // For sheet Foo and first row 0, this gives exd/Foo_0_ plus the language code plus .exd when the
  // header lists the language, else exd/Foo_0.exd.
  int written = header.listsLanguage(language)
                    ? std::snprintf(path, sizeof path, "exd/%s_%d_%s.exd", sheet, static_cast<int>(firstRow),
                                    languageCode(language))
                    : std::snprintf(path, sizeof path, "exd/%s_%d.exd", sheet, static_cast<int>(firstRow));
  return formatted(written);
}

bool readSheetHeader(const char* sheet, SheetHeader& header) {
  char path[kSheetPathCapacity];
  ByteView bytes;
  // Each step runs only if the one before succeeded, so a name too long to fit never reaches the
  // archive.
  return formatSheetHeaderPath(sheet, path) && readFileCached(path, bytes) && SheetHeader::parse(bytes, header);
}

bool findSheetRow(const char* sheet, uint32_t rowId, SheetRow& row) {
  if (!readSheetHeader(sheet, row.header)) return false;
  // row.header and row.page stay filled even when the row search then fails.
  if (!readPage(sheet, row.header, pageFirstRowFor(row.header, rowId), row.page)) return false;
  return findCachedRowOffset(row.page, rowId, row.offset);
}

SheetRowCheck checkSheetRow(const char* sheet, uint32_t rowId) {
  SheetRowCheck check;
  char path[kSheetPathCapacity];
  SheetHeader header;
  if (!readSheetHeader(sheet, header)) {
    check.status = SheetRowStatus::HeaderUnreadable;
    // The path is named only when it could be built, so a name too long leaves check.file empty.
    if (formatSheetHeaderPath(sheet, path)) check.file = path;
    return check;
  }
  bool listed = false;
  // A row that no page range holds is reported missing without reading any page.
  for (uint32_t i = 0; i < header.availablePages(); ++i) listed = listed || header.page(i).holds(rowId);
  if (!listed) {
    check.status = SheetRowStatus::NoSuchRow;
    return check;
  }
  ByteView page;
  const uint32_t firstRow = pageFirstRowFor(header, rowId);
  if (!readPage(sheet, header, firstRow, page)) {
    check.status = SheetRowStatus::PageUnreadable;
    if (formatSheetPagePath(sheet, header, firstRow, path)) check.file = path;
    return check;
  }
  uint32_t offset = 0;
  // A page that is read but does not list the row, or lists it at offset 0, also gives NoSuchRow;
  // otherwise the status stays Found.
  if (!findCachedRowOffset(page, rowId, offset)) check.status = SheetRowStatus::NoSuchRow;
  return check;
}

bool getSheetRowRange(const char* sheet, uint32_t& firstRow, uint32_t& endRow) {
  SheetHeader header;
  if (!readSheetHeader(sheet, header)) return false;
  uint32_t pages = header.availablePages();
  if (pages == 0) return false;
  firstRow = header.page(0).firstRow;
  // The last page's end is capped at 0xFFFFFFFF so it fits the uint32_t result.
  endRow = static_cast<uint32_t>(std::min<uint64_t>(header.page(pages - 1).end(), 0xFFFFFFFFu));
  return true;
}

bool listSheetRows(const char* sheet, std::vector<uint32_t>& rowIds) {
  rowIds.clear();
  uint32_t first = 0, end = 0;
  SheetHeader header;
  // The header is read twice, once inside getSheetRowRange; both reads go through the cache.
  if (!getSheetRowRange(sheet, first, end) || !readSheetHeader(sheet, header)) return false;
  // A row can only be found in a page file that the header names, or in the
  // page that starts at row 0, where the ids no page holds are looked for.
  std::vector<uint32_t> pageStarts{0};
  for (uint32_t i = 0; i < header.availablePages(); ++i) pageStarts.push_back(header.page(i).firstRow);
  std::sort(pageStarts.begin(), pageStarts.end());
  pageStarts.erase(std::unique(pageStarts.begin(), pageStarts.end()), pageStarts.end());
  for (uint32_t start : pageStarts) {
    ByteView page;
    // A page file that cannot be read is skipped rather than failing the whole list.
    if (!readPage(sheet, header, start, page)) continue;
    uint32_t count = pageRowCount(page);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t id = pageRowId(page, i);
      // Ids outside first..end are dropped even when a page file lists them.
      if (id < first || id > end) continue;
      SheetRow row;
      // Each id is confirmed through findSheetRow, so an id that resolves to a different page, or
      // is listed at offset 0, is left out.
      if (findSheetRow(sheet, id, row)) rowIds.push_back(id);
    }
  }
  // Pages can list the same id and are visited in order of their start, so the result is sorted
  // and deduplicated.
  std::sort(rowIds.begin(), rowIds.end());
  rowIds.erase(std::unique(rowIds.begin(), rowIds.end()), rowIds.end());
  return true;
}

}  // namespace qorin
