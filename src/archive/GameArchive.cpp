/*
 * Keeps the archive state of the current process context and the helpers around it. gameArchive
 * looks the state up through the context, and resetGameArchive replaces it with a new generation.
 * archiveWorkers makes the worker pool on first use. noteArchiveFile records file stamps, and
 * reloadArchiveIfFilesChanged compares them. The name builders put index and dat names under the
 * game folder.
 */
#include "archive/GameArchive.h"

#include <cstdio>

#include "platform/core/ProcessContext.h"
#include "platform/core/Trace.h"

namespace qorin {

GameArchive& gameArchive() { return currentContext().get<GameArchive>(); }

void resetGameArchive() {
  // Unique across contexts, so nothing derived from another archive's bytes
  // is taken for this one's.
  static uint64_t resets = 0;
  // Replacing the whole struct also clears gameFolder, so a caller that wants to keep it must copy
  // it first.
  gameArchive() = GameArchive{};
  // The first reset in the process gives generation 1, and every later one, in any context, gives
  // a higher number.
  gameArchive().generation = ++resets;
}

WorkerPool& archiveWorkers() {
  constexpr unsigned kMostWorkers = 7;
  GameArchive& archive = gameArchive();
  if (!archive.workers) archive.workers = std::make_unique<WorkerPool>(WorkerPool::threadsForThisMachine(kMostWorkers));
  return *archive.workers;
}

void noteArchiveFile(const std::string& name) {
  GameArchive& archive = gameArchive();
  // Only the first stamp is kept, so a change is always measured against the file as first opened.
  if (!archive.seenFiles.contains(name)) archive.seenFiles.emplace(name, fileSystem().stamp(name));
}

bool reloadArchiveIfFilesChanged() {
  GameArchive& archive = gameArchive();
  // Resetting replaces seenFiles while it is being iterated, so the loop must return at once after
  // the first changed file.
  for (const auto& [name, stamp] : archive.seenFiles) {
    if (fileSystem().stamp(name) == stamp) continue;
    debugTrace("Game file changed: %hs\r\n", name.c_str());
    const std::string folder = archive.gameFolder;
    resetGameArchive();
    setArchiveGameFolder(folder);
    return true;
  }
  return false;
}

const std::string& gameFolder() { return gameArchive().gameFolder; }
void setArchiveGameFolder(const std::string& folder) { gameArchive().gameFolder = folder; }

size_t countCharacters(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {

std::string fitName(const std::string& folder, const char* relative) {
  std::string name = folder + relative;
  // The +1 leaves room for the terminator, and an empty name signals that it does not fit.
  if (countCharacters(name) + 1 > kArchiveNameCapacity) return {};
  return name;
}

}  // namespace

std::string indexFileName(uint32_t category, uint32_t archiveId) {
  char relative[96];
  // An archive id of 0x0203 gives ex2, and the id is still printed whole with %04x.
  uint32_t expansion = archiveId >> 8;
  if (expansion == 0)
    std::snprintf(relative, sizeof relative, "game/vorbix/qorin/%02x%04x.win32.index", category, archiveId);
  else
    std::snprintf(relative, sizeof relative, "game/vorbix/ex%d/%02x%04x.win32.index", static_cast<int>(expansion),
                  category, archiveId);
  return fitName(gameFolder(), relative);
}

std::string datFileName(uint32_t category, uint32_t archiveId, uint32_t datNumber) {
  char relative[96];
  uint32_t expansion = archiveId >> 8;
  if (expansion == 0)
    std::snprintf(relative, sizeof relative, "game/vorbix/qorin/%02x%04x.win32.dat%d", category, archiveId,
                  static_cast<int>(datNumber));
  else
    std::snprintf(relative, sizeof relative, "game/vorbix/ex%d/%02x%04x.win32.dat%d", static_cast<int>(expansion),
                  category, archiveId, static_cast<int>(datNumber));
  return fitName(gameFolder(), relative);
}

}  // namespace qorin
