/*
 * Builds a table from battle NPC rows to name rows. parseBattleNpcNames reads "battle = name"
 * pairs from a text file, and battleNameTable applies them in order over an identity table, each
 * pair renumbering every row after it. loadBattleNameTable joins the two and keeps the identity
 * table when the file cannot be read.
 */
#include "ui/BattleNpcNames.h"

#include <string>

#include "platform/core/FileSystem.h"

namespace qorin::ui {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipBlanks(std::string_view line, size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
}

// A decimal number of at most 32 bits; false without a digit or on overflow.
bool readNumber(std::string_view line, size_t& at, uint32_t& value) {
  if (at >= line.size() || !isDigit(line[at])) return false;
  uint64_t v = 0;
  while (at < line.size() && isDigit(line[at])) {
    v = v * 10 + static_cast<uint64_t>(line[at] - '0');
    if (v > 0xFFFFFFFFu) return false;
    ++at;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

bool parsePair(std::string_view line, NamePair& pair) {
  size_t at = 0;
  skipBlanks(line, at);
  if (!readNumber(line, at, pair.battleRow)) return false;
  skipBlanks(line, at);
  size_t separators = 0;
  // Any mix of '=', ',' and blanks separates the two numbers, as long as at least one '=' or ','
  // is present.
  while (at < line.size() && (line[at] == '=' || line[at] == ',' || isBlank(line[at]))) {
    if (!isBlank(line[at])) ++separators;
    ++at;
  }
  if (separators == 0) return false;
  if (!readNumber(line, at, pair.nameRow)) return false;
  skipBlanks(line, at);
  // Trailing text rejects the line, and so does a name row above 0xFFFF, since table entries are
  // 16-bit.
  return at == line.size() && pair.nameRow <= 0xFFFF;
}

}  // namespace

std::vector<NamePair> parseBattleNpcNames(std::string_view text) {
  std::vector<NamePair> pairs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(start, end - start);
    NamePair pair;
    // Empty lines and lines starting with '/' are skipped; lines that do not parse are dropped.
    if (!line.empty() && line[0] != '/' && parsePair(line, pair)) pairs.push_back(pair);
    // CR LF is one line end; a lone CR or LF is one too.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return pairs;
}

std::vector<uint16_t> battleNameTable(uint32_t endRow, const std::vector<NamePair>& pairs) {
  // Holds endRow + 1 entries, rows 0 to endRow, each starting as its own row.
  std::vector<uint16_t> table(static_cast<size_t>(endRow) + 1);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint16_t>(i);
  for (const NamePair& p : pairs) {
    // Row 0 and rows past endRow are ignored.
    if (p.battleRow == 0 || p.battleRow >= table.size()) continue;
    uint16_t b = static_cast<uint16_t>(p.nameRow);
    // Example: pair 5=100 sets row 5 to 100 and rows 6, 7, ... to 101, 102, ...; a name row of 0
    // sets row 5 to 0 and numbers the later rows on from row 5's previous value. Later pairs
    // override earlier ones.
    uint16_t next = b != 0 ? static_cast<uint16_t>(b + 1) : table[p.battleRow];
    table[p.battleRow] = b;
    for (size_t i = size_t{p.battleRow} + 1; i < table.size(); ++i) table[i] = next++;
  }
  return table;
}

std::vector<uint16_t> loadBattleNameTable(uint32_t endRow) {
  std::vector<NamePair> pairs;
  if (auto bytes = readWholeFile(kBattleNpcNameFile)) {
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    pairs = parseBattleNpcNames(text);
  }
  return battleNameTable(endRow, pairs);
}

}  // namespace qorin::ui
