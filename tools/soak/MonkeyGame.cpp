/*
 * Builds an in-memory game install from the demo content, optionally with a random set of its
 * parsed asset files damaged, and logs what was done to each. For damage, the full archive is
 * first written to a scratch file system that reads are pointed at. Between 8 and 20 candidate
 * files are then read back, each gets one of five kinds of damage, and the damaged bytes are added
 * again under the same path. Only after that is the final archive written into the returned file
 * system.
 */
#include "tools/soak/MonkeyGame.h"

#include <algorithm>
#include <cstdio>

#include "archive/GameArchive.h"
#include "platform/core/ProcessContext.h"
#include "tools/demo/DemoContent.h"
#include "tools/soak/MonkeyRandom.h"

namespace qorin::monkey {
namespace {

// The files a character, a dialog or a table reads; the filler files stand
// for the rest of a real install and are read by nothing.
bool worthDamaging(const std::string& path) {
  // Checked first, so a filler file with a listed extension is still skipped.
  if (path.find("filler") != std::string::npos) return false;
  static const char* const kinds[] = {".mdl", ".mtrl", ".tex", ".sklb", ".pap", ".shpk", ".exh", ".exd", ".imc",
                                      ".eqdp", ".eqp", ".est", ".pbd", ".cmp", ".plt", ".stm"};
  for (const char* kind : kinds) {
    const size_t n = std::char_traits<char>::length(kind);
    if (path.size() >= n && path.compare(path.size() - n, n, kind) == 0) return true;
  }
  return false;
}

std::string damageOne(std::vector<uint8_t>& bytes, MonkeyRandom& random) {
  char what[96];
  const size_t size = bytes.size();
  switch (random.below(5)) {
    case 0: {
      // Keeps a strictly shorter prefix; an empty file stays empty.
      const size_t keep = size ? random.below(size) : 0;
      bytes.resize(keep);
      std::snprintf(what, sizeof what, "cut from %zu to %zu bytes", size, keep);
      break;
    }
    case 1: {
      const int flips = 1 + int(random.below(16));
      // Positions are random, so a bit flipped twice ends up unchanged; an empty file gets no
      // flips and reports 0.
      for (int i = 0; i < flips && size; ++i) bytes[random.below(size)] ^= uint8_t(1u << random.below(8));
      std::snprintf(what, sizeof what, "%d bits flipped", size ? flips : 0);
      break;
    }
    case 2: {
      const size_t at = size ? random.below(size) : 0;
      // The run is clipped at the end of the file, and is 0 when the file is empty.
      const size_t run = std::min<size_t>(size - at, 1 + random.below(64));
      const uint8_t fill = random.below(2) ? 0xFF : 0x00;
      std::fill_n(bytes.begin() + std::ptrdiff_t(at), run, fill);
      std::snprintf(what, sizeof what, "%zu bytes at %zu set to 0x%02X", run, at, fill);
      break;
    }
    case 3: {
      // The whole content is replaced by 1 to 512 random bytes, whatever the original size.
      bytes.resize(1 + random.below(512));
      for (uint8_t& b : bytes) b = uint8_t(random.below(256));
      std::snprintf(what, sizeof what, "replaced by %zu random bytes", bytes.size());
      break;
    }
    default:
      bytes.clear();
      std::snprintf(what, sizeof what, "emptied");
      break;
  }
  return what;
}

}  // namespace

MonkeyGame makeMonkeyGame(bool damaged, uint64_t seed) {
  MonkeyGame game;
  game.files = std::make_shared<MemoryFileSystem>();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  if (damaged) {
    // The whole game first, read back through the archive for the bytes of
    // the files to damage; the damaged copies are added after, and the index
    // keeps the last entry of a path.
    FreshContext reading;
    auto whole = std::make_shared<MemoryFileSystem>();
    // Reads during damaging go through this full copy and its game folder.
    archive.writer.writeTo(*whole, kMonkeyGameFolder);
    setFileSystem(whole);
    setArchiveGameFolder(kMonkeyGameFolder);
    std::vector<std::string> candidates;
    for (const std::string& path : archive.paths())
      if (worthDamaging(path)) candidates.push_back(path);
    MonkeyRandom random(seed ^ 0xDA3A6EDull);
    // Between 8 and 20 files, fewer if there are fewer candidates.
    const size_t count = std::min<size_t>(candidates.size(), 8 + random.below(13));
    for (size_t i = 0; i < count; ++i) {
      const size_t pick = random.below(candidates.size());
      const std::string path = candidates[pick];
      // Picked without replacement, so no file is damaged twice.
      candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
      std::vector<uint8_t> bytes;
      readFile(path, bytes);
      game.damage.push_back(path + ": " + damageOne(bytes, random));
      archive.writer.addStandard(path, bytes);
    }
  }
  // Without damage this is just the demo game.
  archive.writer.writeTo(*game.files, kMonkeyGameFolder);
  return game;
}

}  // namespace qorin::monkey
