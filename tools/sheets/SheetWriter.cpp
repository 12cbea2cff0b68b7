/*
 * Holds a sheet's columns, pages, languages and cells in memory and turns them into big-endian
 * header and page bytes on request. The file also builds markup text pieces with packed integers.
 * Each column records a type and a byte offset in a row's fixed part. Cells are kept per language
 * and row id as raw fixed bytes plus texts by column. pageBytes gathers the rows that pageFor
 * assigns to a page and lays out each one's fixed part followed by its strings. addTo stores the
 * header, then every page for every language.
 */
#include "tools/sheets/SheetWriter.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "sheets/SheetLanguage.h"

namespace qorin::tools {
namespace {

// Field widths as written: the reader's, and for the types it does not
// convert, eight bytes for type 10 and four for the others.
size_t writtenWidth(uint32_t type) {
  if (size_t w = sheetFieldWidth(type)) return w;
  return type == kSheetUnconverted64 ? 8 : 4;
}

void putBE(std::vector<uint8_t>& out, size_t at, uint64_t value, size_t width) {
  // Grows the buffer with zeros as needed and writes the value's low width bytes, most significant
  // first: 0x1234 at width 4 gives 00 00 12 34.
  if (out.size() < at + width) out.resize(at + width);
  for (size_t i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

}  // namespace

std::string packInt(uint32_t value) {
  // Values below 0xCF take one byte, value + 1: 0 becomes 0x01 and 5 becomes 0x06.
  if (value < 0xCF) return std::string(1, static_cast<char>(value + 1));
  // Each non-zero byte sets its bit in a mask and the form is 0xEF plus the mask: 0x1200 gives F1
  // 12, and 0x010000FF gives mask 9, so F8 01 FF. A value at or above 0xCF is non-zero, so the
  // form is at least F0.
  unsigned present = 0;
  for (int byte = 0; byte < 4; ++byte)
    if ((value >> (8 * byte)) & 0xFF) present |= 1u << byte;
  return packIntAs(static_cast<uint8_t>(0xEF + present), value);
}

std::string packIntAs(uint8_t form, uint32_t value) {
  if (form < 0xF0 || form > 0xFE) throw std::invalid_argument("packIntAs: form must be F0 to FE");
  // A byte the form lists is written even when it is zero, so a form may be longer than the
  // shortest one.
  unsigned present = form - 0xEFu;
  std::string out(1, static_cast<char>(form));
  for (int byte = 3; byte >= 0; --byte) {
    uint8_t b = static_cast<uint8_t>(value >> (8 * byte));
    if (present & (1u << byte)) out.push_back(static_cast<char>(b));
    else if (b) throw std::invalid_argument("packIntAs: the form does not list a non-zero byte of the value");
  }
  return out;
}

std::string markupRecord(uint8_t kind, const std::string& body, uint8_t end) {
  // The length packed after the kind counts only the body, not the end byte.
  std::string out{static_cast<char>(0x02), static_cast<char>(kind)};
  out += packInt(static_cast<uint32_t>(body.size()));
  out += body;
  out.push_back(static_cast<char>(end));
  return out;
}

std::string stringOperand(const std::string& text) {
  return std::string(1, '\xFF') + packInt(static_cast<uint32_t>(text.size())) + text;
}

// With an empty body the packed length is the single byte 0x01.
std::string lineBreakRecord() { return markupRecord(0x10, ""); }

std::string bothAlternativesRecord(const std::string& first, const std::string& second, uint32_t condition) {
  return markupRecord(0x08, packInt(condition) + stringOperand(first) + stringOperand(second));
}

std::string sheetReferenceRecord(const std::string& sheet, uint32_t rowId, uint32_t column) {
  return markupRecord(0x28, stringOperand(sheet) + packInt(rowId) + packInt(column));
}

uint32_t SheetWriter::addColumn(uint32_t type, int offset) {
  // A given offset is used as it is, even if it overlaps another field. Any negative offset places
  // the field after the furthest-reaching one: a 4-byte field at 0 and an 8-byte one at 4 put the
  // next at 12.
  uint32_t at = offset >= 0 ? static_cast<uint32_t>(offset) : 0;
  if (offset < 0)
    for (const SheetColumn& c : columns_) at = std::max<uint32_t>(at, c.offset + writtenWidth(c.type));
  columns_.push_back({type, at});
  return static_cast<uint32_t>(columns_.size() - 1);
}

uint16_t SheetWriter::fixedRowSize() const {
  // A set size wins even when it is smaller than the fields; otherwise the size is the furthest
  // field end.
  if (fixedRowSize_) return fixedRowSize_;
  size_t size = 0;
  for (const SheetColumn& c : columns_) size = std::max(size, c.offset + writtenWidth(c.type));
  return static_cast<uint16_t>(size);
}

void SheetWriter::addPage(uint32_t firstRow, uint32_t rowCount) { pages_.push_back({firstRow, rowCount}); }

void SheetWriter::addLanguage(uint32_t id) { languages_.push_back(id); }

// operator[] creates the language map and the row on first use, which is all addRow needs.
SheetWriter::Row& SheetWriter::row(uint32_t rowId, uint32_t language) { return rows_[language][rowId]; }

void SheetWriter::addRow(uint32_t rowId, uint32_t language) { row(rowId, language); }

void SheetWriter::putField(Row& r, uint32_t column, uint64_t value) {
  const SheetColumn& c = columns_.at(column);
  // Flag columns share the byte at their offset. The bit is type minus kSheetFirstFlag, so the
  // third flag type uses 0x04; a non-zero value sets it and zero clears it.
  if (c.type >= kSheetFirstFlag && c.type <= kSheetLastFlag) {
    if (r.fixed.size() <= c.offset) r.fixed.resize(c.offset + 1);
    uint8_t bit = static_cast<uint8_t>(1u << (c.type - kSheetFirstFlag));
    r.fixed[c.offset] = value ? (r.fixed[c.offset] | bit) : (r.fixed[c.offset] & ~bit);
    return;
  }
  // Wider values lose their high bytes, since putBE keeps only the column's width.
  putBE(r.fixed, c.offset, value, writtenWidth(c.type));
}

void SheetWriter::setNumber(uint32_t rowId, uint32_t column, uint64_t value, uint32_t language) {
  putField(row(rowId, language), column, value);
}

void SheetWriter::setFloat(uint32_t rowId, uint32_t column, float value, uint32_t language) {
  // The float's bit pattern is stored as a number, so in a 4-byte column it lands big-endian.
  putField(row(rowId, language), column, std::bit_cast<uint32_t>(value));
}

void SheetWriter::setText(uint32_t rowId, uint32_t column, const std::string& text, uint32_t language) {
  // Setting a text again replaces the earlier one.
  if (columns_.at(column).type != kSheetText) throw std::invalid_argument("setText: not a text column");
  row(rowId, language).texts[column] = text;
}

std::vector<uint8_t> SheetWriter::headerBytes() const {
  // The column records (4 bytes each), page records (8 bytes) and language records (id's low byte,
  // then 0) are appended after this zeroed fixed part, in that order.
  std::vector<uint8_t> out(kSheetHeaderColumnsAt, 0);  // the fields the viewer does not read stay zero
  putBE(out, kSheetHeaderFixedRowSizeAt, fixedRowSize(), 2);
  putBE(out, kSheetHeaderColumnCountAt, columns_.size(), 2);
  putBE(out, kSheetHeaderPageCountAt, pages_.size(), 2);
  putBE(out, kSheetHeaderLanguageCountAt, languages_.size(), 2);
  for (const SheetColumn& c : columns_) {
    putBE(out, out.size(), c.type, 2);
    putBE(out, out.size(), c.offset, 2);
  }
  for (const SheetPage& p : pages_) {
    putBE(out, out.size(), p.firstRow, 4);
    putBE(out, out.size(), p.rowCount, 4);
  }
  for (uint32_t id : languages_) {
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(0);
  }
  return out;
}

// Rows outside every range go to a page starting at row 0. With no such page the result is npos,
// which matches no page index, so the row is written nowhere.
size_t SheetWriter::pageFor(uint32_t rowId) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].holds(rowId)) return i;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].firstRow == 0) return i;
  return std::string::npos;
}

std::vector<uint8_t> SheetWriter::pageBytes(size_t pageIndex, uint32_t language) const {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rows;
  auto found = rows_.find(language);
  if (found != rows_.end()) {
    for (const auto& [id, r] : found->second) {
      if (pageFor(id) != pageIndex) continue;
      // The fixed part is padded with zeros or cut to the row size.
      std::vector<uint8_t> data = r.fixed;
      data.resize(fixedRowSize());
      std::string strings;
      // Every text column gets a string; those not set are empty.
      for (uint32_t column = 0; column < columns_.size(); ++column) {
        if (columns_[column].type != kSheetText) continue;
        // Strings follow in column order, each NUL-terminated: two text columns holding "ab" and
        // nothing get offsets 0 and 3 over the block "ab\0\0".
        putBE(data, columns_[column].offset, strings.size(), 4);
        auto text = r.texts.find(column);
        if (text != r.texts.end()) strings += text->second;
        strings.push_back('\0');
      }
      data.resize(fixedRowSize());  // a text column past a set fixed size stays cut
      data.insert(data.end(), strings.begin(), strings.end());
      std::vector<uint8_t> bytes;
      // Row record: a 4-byte data size, then the 2-byte value 1, then the data.
      putBE(bytes, 0, data.size(), 4);
      putBE(bytes, 4, 1, 2);
      bytes.insert(bytes.end(), data.begin(), data.end());
      rows.emplace_back(id, std::move(bytes));
    }
  }
  // Rows come in ascending id order from the map. Each index record holds the row id and its
  // record's offset from the start of the page, taken as the page's size just before the record is
  // appended.
  std::vector<uint8_t> out(kSheetPageIndexAt + rows.size() * kSheetRowIndexRecordSize, 0);
  putBE(out, kSheetPageIndexSizeAt, rows.size() * kSheetRowIndexRecordSize, 4);
  size_t dataSize = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    size_t record = kSheetPageIndexAt + i * kSheetRowIndexRecordSize;
    putBE(out, record, rows[i].first, 4);
    putBE(out, record + 4, out.size(), 4);
    out.insert(out.end(), rows[i].second.begin(), rows[i].second.end());
    dataSize += rows[i].second.size();
  }
  // Total bytes of all row records after the index.
  putBE(out, 12, dataSize, 4);
  return out;
}

std::string SheetWriter::headerPath() const { return "exd/" + name_ + ".exh"; }

std::string SheetWriter::pagePath(size_t pageIndex, uint32_t language) const {
  char path[512];
  // pages_.at throws for a bad index. Example: sheet "Item" with a page from row 0 gives
  // exd/Item_0.exd, and a language inserts _ and its code before .exd.
  int first = static_cast<int>(pages_.at(pageIndex).firstRow);
  if (language == 0)
    std::snprintf(path, sizeof path, "exd/%s_%d.exd", name_.c_str(), first);
  else
    std::snprintf(path, sizeof path, "exd/%s_%d_%s.exd", name_.c_str(), first, languageCode(language));
  return path;
}

std::vector<uint32_t> SheetWriter::pageLanguages() const {
  // Without listed languages the pages are written once, language-less.
  return languages_.empty() ? std::vector<uint32_t>{0} : languages_;
}

void SheetWriter::addTo(ArchiveWriter& archive) const {
  archive.addStandard(headerPath(), headerBytes());
  for (uint32_t language : pageLanguages())
    for (size_t i = 0; i < pages_.size(); ++i) archive.addStandard(pagePath(i, language), pageBytes(i, language));
}

}  // namespace qorin::tools
