// The archive reader on any index and dat bytes: index lookup (both forms) and
// the rebuilding of standard, texture and model entries, whole and windowed.
// Every lookup made by halving a segment found sorted must answer as the walk
// from the segment's start does; a difference stops the run.
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "archive/IndexLayout.h"
#include "archive/IndexLookup.h"
#include "platform/core/FileSystem.h"
#include "tools/archive/ArchiveWriter.h"

namespace {

// The input: a byte choosing index or index2, the index bytes, the dat bytes.
enum Part { kForm, kIndex, kDat, kPartCount };

const char* const kPaths[] = {"chara/f/std.bin", "chara/f/tex.tex", "chara/f/m.mdl", "chara/f/empty.bin"};

void writeSeeds(const char* folder) {
  using namespace qorin;
  for (int variant : {1, 2}) {
    tools::ArchiveWriter w;
    w.category(4).indexVariant = variant;
    std::vector<uint8_t> bytes(40000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / 7);
    w.addStandard(kPaths[0], bytes);
    w.addTexture(kPaths[1], std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20080), {8000});
    tools::ModelChunks chunks;
    chunks[0].assign(bytes.begin(), bytes.begin() + 300);
    chunks[1].assign(bytes.begin(), bytes.begin() + 3000);
    chunks[5].assign(bytes.begin(), bytes.begin() + 100);
    chunks[8].assign(bytes.begin(), bytes.begin() + 200);
    w.addModel(kPaths[2], chunks);
    w.addEmpty(kPaths[3]);
    auto dir = std::filesystem::temp_directory_path() / ("qorin-fuzz-seed-" + std::to_string(variant));
    w.write(dir.string() + "/");
    auto index = readWholeFile(dir.string() + "/game/vorbix/qorin/040000.win32.index" + (variant == 2 ? "2" : ""));
    auto dat = readWholeFile(dir.string() + "/game/vorbix/qorin/040000.win32.dat0");
    std::filesystem::remove_all(dir);
    const std::vector<uint8_t> form = {uint8_t(variant == 2 ? 1 : 0)};
    if (index && dat)
      fuzz::writeSeed(folder, "archive-" + std::to_string(variant), fuzz::joinParts({form, *index, *dat}));
  }
}

// The hashes the index itself holds, read at every word of its file records
// (the records, and what a folder pointing between records reads), each also
// one above and one below, then the paths the reader asks for.
std::vector<qorin::ArchiveKey> probes(qorin::ByteView index) {
  using namespace qorin;
  constexpr size_t kMostProbes = 3 * 512;
  std::vector<ArchiveKey> keys;
  ByteView files = indexLayout(index).files;
  for (size_t at = 0; files.has(at, 8) && keys.size() < kMostProbes; at += 4)
    for (uint32_t step : {0u, 1u, 0xFFFFFFFFu}) {
      ArchiveKey key;
      key.fileHash = files.u32(at) + step;
      key.folderHash = files.u32(at + 4);
      key.fullHash = files.u32(at) + step;
      keys.push_back(key);
    }
  for (const char* path : kPaths) {
    ArchiveKey key;
    resolvePath(path, key);
    keys.push_back(key);
  }
  return keys;
}

// The lookup searched as findEntry makes it, against the walk.
void compareSearchWithWalk(const std::vector<uint8_t>& bytes, uint32_t variant) {
  using namespace qorin;
  ByteView index(bytes.data(), bytes.size());
  IndexOrder order = checkIndexOrder(index, variant);
  for (const ArchiveKey& key : probes(index)) {
    uint32_t searchedDat = 0, walkedDat = 0;
    uint32_t searched = lookUpEntry(index, variant, order, key, searchedDat);
    uint32_t walked = lookUpEntry(index, variant, IndexOrder{}, key, walkedDat);
    uint32_t foundDat = 0;
    uint32_t found = findEntry(4, 0, key.folderHash, key.fileHash, key.fullHash, foundDat);
    if (searched != walked || searchedDat != walkedDat || found != walked || foundDat != walkedDat) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorin;
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const std::vector<uint8_t>& index = parts[kIndex];
  bool second = !parts[kForm].empty() && (parts[kForm][0] & 1);
  auto fs = std::make_shared<MemoryFileSystem>();
  fs->put(std::string("/g/game/vorbix/qorin/040000.win32.index") + (second ? "2" : ""), index);
  fs->put("/g/game/vorbix/qorin/040000.win32.dat0", parts[kDat]);
  setFileSystem(fs);
  resetGameArchive();
  setArchiveGameFolder("/g/");
  for (const char* path : kPaths) {
    std::vector<uint8_t> bytes;
    readFile(path, bytes);
    ArchiveKey key;
    resolvePath(path, key);
    uint8_t window[3000];
    uint32_t windowSize = sizeof window;
    readEntry(key, window, nullptr, 70, windowSize);
  }
  compareSearchWithWalk(index, second ? 2 : 1);
  return 0;
}
