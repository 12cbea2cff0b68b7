#pragma once
// Writes data sheets the viewer reads: a header (".exh") with its columns,
// pages and languages, and one page file (".exd") per page and language, with
// rows of every column type and texts with markup records.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sheets/SheetFormat.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::tools {

// Packed integers, as markup carries them.
// The shortest form of the value.
std::string packInt(uint32_t value);
// The form F0 to FE (the value's bytes that the form lists, most significant
// first; the bytes it does not list must be zero in value).
std::string packIntAs(uint8_t form, uint32_t value);

// Markup records: 0x02, kind, packed body length, body, end byte.
std::string markupRecord(uint8_t kind, const std::string& body, uint8_t end = 0x03);
// 0xFF, packed length, text.
std::string stringOperand(const std::string& text);
std::string lineBreakRecord();
// A condition (packed) and two string operands.
std::string bothAlternativesRecord(const std::string& first, const std::string& second, uint32_t condition = 1);
// The text of a cell of another sheet.
std::string sheetReferenceRecord(const std::string& sheet, uint32_t rowId, uint32_t column);

class SheetWriter {
 public:
  explicit SheetWriter(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // A column of the type whose field lies at offset in the fixed part of a row,
  // or after the last field (offset -1). Returns its index.
  uint32_t addColumn(uint32_t type, int offset = -1);
  // The fixed part's size; by default just large enough for every field.
  void setFixedRowSize(uint16_t size) { fixedRowSize_ = size; }
  uint16_t fixedRowSize() const;

  // Pages, in header order; rows go to the page the viewer looks in.
  void addPage(uint32_t firstRow, uint32_t rowCount);
  // A language the header lists; its pages are written with its code (id 0:
  // the language-less pages). Without languages the pages are language-less.
  void addLanguage(uint32_t id);

  // Cells of a row (the row exists from its first cell on), per language.
  // Numbers go in the column's width, big-endian; flag columns (25 to 32) set
  // or clear their bit.
  void addRow(uint32_t rowId, uint32_t language = 0);
  void setNumber(uint32_t rowId, uint32_t column, uint64_t value, uint32_t language = 0);
  void setFloat(uint32_t rowId, uint32_t column, float value, uint32_t language = 0);
  void setText(uint32_t rowId, uint32_t column, const std::string& text, uint32_t language = 0);

  std::vector<uint8_t> headerBytes() const;
  std::vector<uint8_t> pageBytes(size_t pageIndex, uint32_t language = 0) const;
  std::string headerPath() const;
  std::string pagePath(size_t pageIndex, uint32_t language = 0) const;

  // The header and every page file of every language.
  void addTo(ArchiveWriter& archive) const;

 private:
  struct Row {
    std::vector<uint8_t> fixed;
    std::map<uint32_t, std::string> texts;  // by column
  };
  Row& row(uint32_t rowId, uint32_t language);
  void putField(Row& row, uint32_t column, uint64_t value);
  size_t pageFor(uint32_t rowId) const;  // index of the page the viewer looks in, or npos
  std::vector<uint32_t> pageLanguages() const;

  std::string name_;
  std::vector<SheetColumn> columns_;
  std::vector<SheetPage> pages_;
  std::vector<uint32_t> languages_;
  uint16_t fixedRowSize_ = 0;
  std::map<uint32_t, std::map<uint32_t, Row>> rows_;  // by language, then row id
};

}  // namespace qorin::tools
