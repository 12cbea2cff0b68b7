// qorinview cat --game DIR PATH: the rebuilt bytes of a game file on stdout.
#include <cstdio>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "archive/GameArchive.h"

namespace qorin::app {
namespace {

int runCat(const std::vector<std::string>& args) {
  CLI::App cli{"Write the bytes of a game file to stdout", "qorinview cat"};
  std::string game, path;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  cli.add_option("PATH", path, "game path")->required();
  // -1 means go on. A 0 or 1 from help or a parse error ends the command before the game folder is
  // set.
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (!useGameFolderForRun(game)) return 1;
  ByteBuffer bytes;
  // Only kEntryNone counts as a failure. A file that exists but is empty writes nothing and exits
  // 0.
  if (readFile(path.c_str(), bytes) == kEntryNone) {
    std::fprintf(stderr, "qorinview: cannot read %s\n", path.c_str());
    return 1;
  }
  // A short write, such as to a closed pipe, exits 1 with a message.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    std::fprintf(stderr, "qorinview: cannot write %s to stdout\n", path.c_str());
    return 1;
  }
  // The flush makes an error in buffered output show up in the exit code.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// This static object adds "cat" to the registry before main, so findCommand can find it by name.
const CommandRegistration registration{"cat", "write the bytes of a game file to stdout", runCat};

}  // namespace
}  // namespace qorin::app
