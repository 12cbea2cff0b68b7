// Index lookups and index loading on game folders of real scale: 30,000,
// 300,000 and 1,000,000 entries spread over four categories, two kept as an
// index (folder and file records) and two as an index2 (full-path records).
// Each lookup runs both ways side by side: walked from the segment's start
// (search:0) and searched by halving as findEntry does (search:1). A load is
// shown beside the bare read of the same file, its floor.
//
// Each lookup is timed on its own over a fixed sample of paths (present ones,
// the last record in file order and missing ones), so the report gives the
// average and the worst path: the worst is the slowest path's best time, which
// keeps a preempted run on a shared machine from posing as a slow path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "archive/GameArchive.h"
#include "archive/IndexLookup.h"
#include "platform/core/FileSystem.h"
#include "tools/archive/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;
using qorin::ArchiveKey;

constexpr int kFilesPerFolder = 4;  // small folders, as a character's model, material and texture folders are
constexpr size_t kSampleSize = 4096;
constexpr int kSampleRounds = 3;

// Two categories of each index form, a quarter of the entries each.
struct CategoryForm {
  const char* prefix;
  int number;
  int variant;
};
constexpr CategoryForm kCategories[] = {{"chara", 4, 1}, {"bg", 2, 1}, {"common", 0, 2}, {"exd", 10, 2}};
constexpr int kIndexCategory = 4;   // looked up through its index
constexpr int kIndex2Category = 10; // looked up through its index2

std::string entryPath(const CategoryForm& c, size_t i) {
  char path[96];
  std::snprintf(path, sizeof path, "%s/set/f%06zu/entry%06zu.bin", c.prefix, i / kFilesPerFolder, i);
  return path;
}

// A game folder of `entries` entries, written once per size; only the index
// files stay on disk, the lookups never reach a dat.
struct GameFolder {
  fs::path folder;
  std::map<int, std::vector<ArchiveKey>> keys;  // by category, in the order written

  explicit GameFolder(size_t entries) {
    folder = fs::temp_directory_path() / ("qorin-bench-lookup-" + std::to_string(entries));
    fs::remove_all(folder);
    qorin::tools::ArchiveWriter w;
    for (const CategoryForm& c : kCategories) {
      w.category(c.number).indexVariant = c.variant;
      for (size_t i = 0; i < entries / 4; ++i) {
        std::string path = entryPath(c, i);
        w.addEmpty(path);
        ArchiveKey key;
        qorin::resolvePath(path.c_str(), key);
        keys[c.number].push_back(key);
      }
    }
    w.write(folder.string() + "/");
    for (const auto& file : fs::directory_iterator(folder / "game/vorbix/qorin"))
      if (file.path().string().find(".dat") != std::string::npos) fs::remove(file.path());
  }
  ~GameFolder() { fs::remove_all(folder); }

  // Makes this folder the archive's, its indexes not yet loaded.
  void use() const {
    qorin::resetGameArchive();
    qorin::setArchiveGameFolder(folder.string() + "/");
  }
};

const GameFolder& gameFolder(size_t entries) {
  static std::map<size_t, std::unique_ptr<GameFolder>> folders;
  auto& f = folders[entries];
  if (!f) f = std::make_unique<GameFolder>(entries);
  return *f;
}

bool inFileOrder(const ArchiveKey& a, const ArchiveKey& b, int variant) {
  if (variant == 2) return a.fullHash < b.fullHash;
  return a.folderHash != b.folderHash ? a.folderHash < b.folderHash : a.fileHash < b.fileHash;
}

// Random present paths, the first and last records in file order, and a
// missing path for every 16 present ones.
std::vector<ArchiveKey> sample(const std::vector<ArchiveKey>& present, int variant) {
  std::vector<ArchiveKey> out;
  std::mt19937 rng(26);
  std::uniform_int_distribution<size_t> pick(0, present.size() - 1);
  auto order = [variant](const ArchiveKey& a, const ArchiveKey& b) { return inFileOrder(a, b, variant); };
  out.push_back(*std::min_element(present.begin(), present.end(), order));
  out.push_back(*std::max_element(present.begin(), present.end(), order));
  while (out.size() < kSampleSize) {
    if (out.size() % 16 == 0) {
      ArchiveKey missing;
      std::string path = "missing/x" + std::to_string(out.size()) + ".bin";
      qorin::resolvePath(path.c_str(), missing);
      missing.category = present.front().category;
      out.push_back(missing);
    } else {
      out.push_back(present[pick(rng)]);
    }
  }
  return out;
}

enum Way { kWalk, kSearch };

// One lookup as findEntry makes it, the index order either as checked at load
// (search) or taken as unknown (walk).
uint32_t lookUp(const ArchiveKey& k, Way way, uint32_t& dat) {
  const qorin::IndexSlot* slot = qorin::loadIndexSlot(k.category, k.archiveId);
  if (!slot) return 0;
  return qorin::lookUpEntry(slot->view(), slot->variant, way == kSearch ? slot->order : qorin::IndexOrder{}, k, dat);
}

void lookups(benchmark::State& state, int category) {
  const GameFolder& game = gameFolder(static_cast<size_t>(state.range(0)));
  const Way way = state.range(1) ? kSearch : kWalk;
  game.use();
  const int variant = category == kIndexCategory ? 1 : 2;
  const std::vector<ArchiveKey> keys = sample(game.keys.at(category), variant);
  uint32_t dat = 0;
  lookUp(keys.front(), way, dat);  // loads the index outside the timing
  if (way == kSearch && !qorin::loadIndexSlot(static_cast<uint32_t>(category), 0)->order.filesSorted)
    state.SkipWithError("the index was not found sorted");
  std::vector<double> best(keys.size(), 1e9);
  size_t at = 0, found = 0;
  double total = 0;
  for (auto _ : state) {
    const ArchiveKey& key = keys[at];
    auto start = std::chrono::steady_clock::now();
    uint32_t offset = lookUp(key, way, dat);
    auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(offset);
    found += offset != 0;
    double seconds = std::chrono::duration<double>(stop - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    best[at] = std::min(best[at], seconds);
    at = (at + 1) % keys.size();
  }
  state.counters["avg_us"] = total / static_cast<double>(state.iterations()) * 1e6;
  state.counters["worst_us"] = *std::max_element(best.begin(), best.end()) * 1e6;
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_LookupIndex(benchmark::State& s) { lookups(s, kIndexCategory); }
void BM_LookupIndex2(benchmark::State& s) { lookups(s, kIndex2Category); }

// Loading one index from its file: the read and whatever is done to the bytes once.
void loads(benchmark::State& state, int category) {
  const GameFolder& game = gameFolder(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    game.use();
    state.ResumeTiming();
    uint32_t variant = 0;
    benchmark::DoNotOptimize(qorin::loadIndex(static_cast<uint32_t>(category), 0, variant).data());
  }
  qorin::resetGameArchive();
}

void BM_LoadIndex(benchmark::State& s) { loads(s, kIndexCategory); }
void BM_LoadIndex2(benchmark::State& s) { loads(s, kIndex2Category); }

// The bare read of the same index file, the floor of a load.
void reads(benchmark::State& state, int category) {
  const GameFolder& game = gameFolder(static_cast<size_t>(state.range(0)));
  game.use();
  const std::string name = qorin::indexFileName(static_cast<uint32_t>(category), 0) + (category == kIndexCategory ? "" : "2");
  for (auto _ : state) {
    auto bytes = qorin::readWholeFile(name);
    if (!bytes) state.SkipWithError("no index file");
    benchmark::DoNotOptimize(bytes);
    state.PauseTiming();
    bytes.reset();
    state.ResumeTiming();
  }
}

void BM_ReadIndexFile(benchmark::State& s) { reads(s, kIndexCategory); }
void BM_ReadIndex2File(benchmark::State& s) { reads(s, kIndex2Category); }

constexpr int64_t kSizes[] = {30000, 300000, 1000000};
constexpr int64_t kLookupIterations = kSampleSize * kSampleRounds;

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : kSizes) b->Arg(n);
}

// Walk and search of each size side by side.
void sizesAndWays(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entries", "search"});
  for (int64_t n : kSizes) b->Args({n, kWalk})->Args({n, kSearch});
}

BENCHMARK(BM_LookupIndex)->Apply(sizesAndWays)->UseManualTime()->Iterations(kLookupIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupIndex2)->Apply(sizesAndWays)->UseManualTime()->Iterations(kLookupIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadIndexFile)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIndex)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndex2File)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIndex2)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
