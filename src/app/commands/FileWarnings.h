#pragma once
// The warning lines a command prints for the game files its character needed
// and could not read or use: "qorinview COMMAND: warning: PATH: missing"
// (or damaged, unsupported), one a file, in the order they failed. A path of
// the animation table that is still a name pattern is no missing file and is
// left out, and so is the absent model of an equipment slot of set 0 (a slot
// with nothing in it).
#include <cstddef>

namespace qorin::app {

// Prints the lines to stderr; returns how many it printed.
size_t printFileWarnings(const char* command);

}  // namespace qorin::app
