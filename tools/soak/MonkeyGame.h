#pragma once
// The game the monkey opens: the demo game held in memory, or a copy of it
// with some of its files damaged as a disk or a bad update damages them (cut
// short, bytes changed, a run of bytes overwritten, garbage, emptied), the
// files and the damage chosen by the seed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileSystem.h"

namespace qorin::monkey {

constexpr const char* kMonkeyGameFolder = "/game/";

struct MonkeyGame {
  std::shared_ptr<MemoryFileSystem> files;  // the game under kMonkeyGameFolder
  std::vector<std::string> damage;          // "path: what was done", one a file
};

MonkeyGame makeMonkeyGame(bool damaged, uint64_t seed);

}  // namespace qorin::monkey
