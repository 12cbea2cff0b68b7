// qorinview sheet --game DIR NAME [ROW COL]: a data sheet as CSV (RFC 4180,
// LF line ends), or the value of one cell.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "sheets/DataSheet.h"

namespace qorin::app {
namespace {

// The cell's value as text: expanded text, unsigned numbers, floats with %g,
// flags as 0 or 1, and nothing for the types that hold no converted value.
// False when the cell is missing.
bool formatCell(const char* sheet, uint32_t row, uint32_t column, std::string& out) {
  out.clear();
  uint8_t value[8] = {};
  uint32_t type = getSheetValue(sheet, row, column, value, sizeof value);
  if (type == kSheetNoCell) return false;
  char number[64] = "";
  auto as = [&value](auto zero) {
    decltype(zero) v;
    std::memcpy(&v, value, sizeof v);
    return v;
  };
  if (type == kSheetText) {
    getSheetText(sheet, row, column, out);
    return true;
  }
  if (type >= 1 && type <= 3)
    std::snprintf(number, sizeof number, "%u", unsigned{value[0]});
  else if (type == 4 || type == 5)
    std::snprintf(number, sizeof number, "%u", unsigned{as(uint16_t{})});
  else if (type == 6 || type == 7)
    std::snprintf(number, sizeof number, "%u", as(uint32_t{}));
  else if (type == kSheetFloat)
    std::snprintf(number, sizeof number, "%g", static_cast<double>(as(float{})));
  else if (type == kSheetUInt64)
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(as(uint64_t{})));
  else if (type >= kSheetFirstFlag && type <= kSheetLastFlag)
    std::snprintf(number, sizeof number, "%u", unsigned{value[0]});
  out = number;
  return true;
}

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote
// or a line break.
void appendCsvField(std::string& line, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    line += field;
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

bool writeOut(const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int printTable(const std::string& sheet) {
  SheetHeader header;
  std::vector<uint32_t> rows;
  if (!readSheetHeader(sheet.c_str(), header)) {
    std::fprintf(stderr, "qorinview: cannot read sheet %s\n", sheet.c_str());
    return 1;
  }
  listSheetRows(sheet.c_str(), rows);  // a header without pages has no rows
  std::string line = "row";
  for (uint32_t c = 0; c < header.columnCount; ++c) line += "," + std::to_string(c);
  line += '\n';
  bool ok = writeOut(line);
  std::string field;
  for (uint32_t row : rows) {
    line = std::to_string(row);
    for (uint32_t c = 0; c < header.columnCount; ++c) {
      line += ',';
      if (formatCell(sheet.c_str(), row, c, field)) appendCsvField(line, field);
    }
    line += '\n';
    ok = ok && writeOut(line);
  }
  return ok && std::fflush(stdout) == 0 ? 0 : 1;
}

int printCell(const std::string& sheet, uint32_t row, uint32_t column) {
  std::string value;
  if (!formatCell(sheet.c_str(), row, column, value)) {
    std::fprintf(stderr, "qorinview: sheet %s has no cell at row %u, column %u\n", sheet.c_str(), row, column);
    return 1;
  }
  value += '\n';
  return writeOut(value) && std::fflush(stdout) == 0 ? 0 : 1;
}

int runSheet(const std::vector<std::string>& args) {
  CLI::App cli{"Print a data sheet as CSV, or the value of one of its cells", "qorinview sheet"};
  std::string game, sheet;
  uint32_t row = 0, column = 0;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  cli.add_option("NAME", sheet, "sheet name, e.g. ModelChara")->required();
  CLI::Option* rowOption = cli.add_option("ROW", row, "row id of one cell");
  CLI::Option* columnOption = cli.add_option("COL", column, "column index of one cell");
  rowOption->needs(columnOption);
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (!useGameFolderForRun(game)) return 1;
  return rowOption->count() ? printCell(sheet, row, column) : printTable(sheet);
}

const CommandRegistration registration{"sheet", "print a data sheet as CSV, or one cell of it", runSheet};

}  // namespace
}  // namespace qorin::app
