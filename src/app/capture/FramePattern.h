#pragma once
// Numbered picture files: an --out such as "walk%03d.png" holds one printf
// conversion of an integer (%d with optional zero flag and width), and "%%"
// for a literal '%'. Anything else with '%' is no pattern.
#include <string>

namespace qorin::app {

bool isFramePattern(const std::string& text);
// The file of frame `index`; only for a text that isFramePattern.
std::string framePath(const std::string& pattern, int index);

}  // namespace qorin::app
