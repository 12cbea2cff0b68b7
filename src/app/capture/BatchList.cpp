/*
 * Parses a batch list into one BatchItem per non-blank line and derives file stems from names.
 * Checks run in order: the field count, then an empty name, then the kind against kKinds, then a
 * duplicate stem. Duplicates compare batchFileStem results, so names that differ only in
 * characters it replaces collide.
 */
#include "app/capture/BatchList.h"

#include <algorithm>
#include <array>
#include <set>

namespace qorin::app {

namespace {

constexpr std::array<std::string_view, 8> kKinds{"human", "demihuman", "monster", "weapon",
                                                 "enpc",  "bnpc",      "mount",   "minion"};

}  // namespace

std::vector<BatchItem> parseBatchList(std::string_view text) {
  // A list saved by an editor that marks UTF-8 with a byte order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<BatchItem> items;
  std::set<std::string> names;
  int lineNumber = 0;
  size_t start = 0;
  // A last line without '\n' still gives an item; end = size then moves start past the end and the
  // loop stops.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped but still counted, so item.line keeps matching the file.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

    BatchItem item;
    item.line = lineNumber;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    // Exactly two tabs are required; a tab inside the argument makes a third and marks the line
    // malformed.
    if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
      item.name = "line " + std::to_string(lineNumber);
      item.problem = "expected NAME<TAB>KIND<TAB>ARGUMENT";
      items.push_back(std::move(item));
      continue;
    }
    item.name = std::string(line.substr(0, tab1));
    item.kind = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
    item.argument = std::string(line.substr(tab2 + 1));
    if (item.name.empty()) {
      item.name = "line " + std::to_string(lineNumber);
      item.problem = "the name is empty";
    } else if (std::find(kKinds.begin(), kKinds.end(), item.kind) == kKinds.end()) {
      item.problem = "unknown kind \"" + item.kind +
                     "\" (human, demihuman, monster, weapon, enpc, bnpc, mount or minion)";
    } else if (!names.insert(batchFileStem(item.name)).second) {
      item.problem = "the name is used by an earlier line";
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string batchFileStem(const std::string& name) {
  std::string stem = name;
  for (char& c : stem)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  // Only the first character changes, so ".." becomes "_.".
  if (!stem.empty() && stem[0] == '.') stem[0] = '_';
  return stem;
}

}  // namespace qorin::app
