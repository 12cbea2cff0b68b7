#pragma once
// The characters of a batch run: lines NAME<TAB>KIND<TAB>ARGUMENT, as
// `qorin-demo --characters` prints them, KIND being the option that names the
// character (human, demihuman, monster, weapon, enpc, bnpc, mount, minion)
// and ARGUMENT its value. Each item keeps its line so a shard takes the same
// items whatever the others do.
#include <string>
#include <string_view>
#include <vector>

namespace qorin::app {

struct BatchItem {
  std::string name;
  std::string kind;
  std::string argument;
  int line = 0;  // 1-based line of the list; 0 for items not read from a list
  // Why the line is no character ("" for a good one); such an item fails.
  std::string problem;
};

// Every non-blank line is an item (a trailing '\r' is dropped, and a UTF-8
// byte order mark before the first line); a line
// without its three fields, an unknown kind or a name used before is an item
// with a problem, so it is reported rather than silently lost.
std::vector<BatchItem> parseBatchList(std::string_view text);

// The file name of an item's picture without the extension: the name with
// '/', '\\' and control characters made '_', and a leading '.' too, so every
// output stays inside the folder and visible.
std::string batchFileStem(const std::string& name);

}  // namespace qorin::app
