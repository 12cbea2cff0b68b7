/*
 * Shared helpers for the fuzz targets: one serves an archive category from an in-memory file
 * system, two cut one fuzz input into parts and join parts back into one, and the others write
 * seed files. splitInput and joinParts share a layout: every part but the last is preceded by its
 * size as four bytes in host order, so a seed from joinParts splits back into the same parts.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"

namespace qorin::fuzz {

void serveArchive(uint32_t category, const std::vector<uint8_t>& index, const std::vector<uint8_t>& dat) {
  auto fs = std::make_shared<MemoryFileSystem>();
  char name[96];
  // Category 4 gives /g/game/vorbix/qorin/040000.win32.index, with the category printed as two hex
  // digits.
  std::snprintf(name, sizeof name, "/g/game/vorbix/qorin/%02x0000.win32.index", category);
  fs->put(name, index);
  std::snprintf(name, sizeof name, "/g/game/vorbix/qorin/%02x0000.win32.dat0", category);
  fs->put(name, dat);
  // The new file system is installed before the archive is reset and pointed at /g/, so nothing
  // from the previous input stays in use.
  setFileSystem(fs);
  resetGameArchive();
  setArchiveGameFolder("/g/");
}

std::vector<std::vector<uint8_t>> splitInput(const uint8_t* data, size_t size, int parts) {
  std::vector<std::vector<uint8_t>> out;
  size_t at = 0;
  for (int i = 0; i < parts; ++i) {
    if (i == parts - 1) {
      out.emplace_back(data + at, data + size);
      break;
    }
    uint32_t n = 0;
    // A length prefix cut short by the end reads as zero. With 6 bytes and 3 parts: the first
    // prefix says 10, so 2 bytes are taken and at becomes 6; the second prefix is missing and
    // gives an empty part; the last part is empty too.
    if (at + 4 <= size) std::memcpy(&n, data + at, 4);
    at = std::min(size, at + 4);
    // A length larger than what remains takes only the rest.
    size_t take = std::min<size_t>(n, size - at);
    out.emplace_back(data + at, data + at + take);
    at += take;
  }
  return out;
}

std::vector<uint8_t> joinParts(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size()) {
      uint32_t n = static_cast<uint32_t>(parts[i].size());
      // The size is written in host byte order, which is the order splitInput reads it back in.
      out.insert(out.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    }
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

void writeSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeSeedsWhenAsked(void (*writeSeeds)(const char* folder)) {
  const char* folder = std::getenv("QORIN_WRITE_SEEDS");
  if (!folder || !*folder) return;
  writeSeeds(folder);
  // The exit comes before any input is run, so a run that writes seeds never fuzzes.
  std::exit(0);
}

}  // namespace qorin::fuzz
