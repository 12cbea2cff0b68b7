// qorinview key PATH: the five words of a game path's archive key.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "archive/ArchiveKey.h"

namespace qorin::app {
namespace {

// Resolves the one required PATH into an ArchiveKey and prints its five fields as zero-padded
// eight-digit hex words, in the order category, archive id, folder hash, file hash, full hash.
int runKey(const std::vector<std::string>& args) {
  CLI::App cli{"Print the archive key of a game path", "qorinview key"};
  std::string path;
  cli.add_option("PATH", path, "game path, e.g. chara/human/c0101/obj/body/b0001/model/c0101b0001_top.mdl")->required();
  // A non-negative code from parseCommandLine ends the command with that code before anything is
  // resolved.
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  ArchiveKey key;
  resolvePath(path.c_str(), key);
  std::printf("%08x %08x %08x %08x %08x\n", key.category, key.archiveId, key.folderHash, key.fileHash, key.fullHash);
  return 0;
}

const CommandRegistration registration{"key", "print the archive key of a game path", runKey};

}  // namespace
}  // namespace qorin::app
