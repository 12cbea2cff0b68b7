/*
 * Takes a header file's big-endian counts once, then answers column, page and language lookups
 * from the held bytes, bounding each table by its stated count and by the bytes present.
 */
#include "sheets/SheetFormat.h"

namespace qorin {

bool SheetHeader::parse(ByteView bytes, SheetHeader& header) {
  // Needs bytes 0 to 13, which runs through the end of the language count.
  if (!bytes.has(0, kSheetHeaderLanguageCountAt + 2)) return false;
  header.bytes = bytes;
  header.fixedRowSize = readBE16(bytes, kSheetHeaderFixedRowSizeAt);
  header.columnCount = readBE16(bytes, kSheetHeaderColumnCountAt);
  header.pageCount = readBE16(bytes, kSheetHeaderPageCountAt);
  header.languageCount = readBE16(bytes, kSheetHeaderLanguageCountAt);
  return true;
}

bool SheetHeader::column(uint32_t index, SheetColumn& out) const {
  size_t at = kSheetHeaderColumnsAt + kSheetColumnDefSize * size_t{index};
  if (index >= columnCount || !bytes.has(at, kSheetColumnDefSize)) return false;
  out.type = readBE16(bytes, at);
  out.offset = readBE16(bytes, at + 2);
  return true;
}

uint32_t SheetHeader::availablePages() const {
  size_t at = pagesAt();
  // Example: with pagesAt 40 and 56 bytes, (56 - 40) / 8 = 2 definitions are present.
  size_t present = bytes.size() > at ? (bytes.size() - at) / kSheetPageDefSize : 0;
  return present < pageCount ? static_cast<uint32_t>(present) : pageCount;
}

SheetPage SheetHeader::page(uint32_t index) const {
  size_t at = pagesAt() + kSheetPageDefSize * size_t{index};
  // The index is not checked here; at or past availablePages, the reads fall back to 0 as readBE32
  // does.
  return {readBE32(bytes, at), readBE32(bytes, at + 4)};
}

bool SheetHeader::listsLanguage(uint32_t id) const {
  size_t at = languagesAt();
  for (uint32_t i = 0; i < languageCount; ++i, at += kSheetLanguageEntrySize) {
    // A truncated table ends the search with false rather than reading past the bytes.
    if (!bytes.has(at, kSheetLanguageEntrySize)) return false;
    // Little-endian, unlike the rest of the file.
    if (bytes.u16(at) == id) return true;
  }
  return false;
}

}  // namespace qorin
