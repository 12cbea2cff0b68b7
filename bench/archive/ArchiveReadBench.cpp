// Rebuilding large files through readFile against plain raw inflate of the
// same blocks: the reader should be held back only by inflate.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "archive/GameArchive.h"
#include "tools/archive/ArchiveWriter.h"

namespace {

constexpr size_t kFileSize = 8u << 20;

// Texture-like content: smooth gradients with noise, compressing about 2:1.
std::vector<uint8_t> content(uint32_t seed) {
  std::vector<uint8_t> bytes(kFileSize);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i >> 6) + (rng() & 0x1F));
  return bytes;
}

struct Fixture {
  std::filesystem::path folder;
  std::vector<std::vector<uint8_t>> records;  // the standard file's block records
  std::vector<uint8_t> target;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / "qorin-bench-archive";
    std::filesystem::remove_all(folder);
    qorin::tools::ArchiveWriter w;
    auto bytes = content(1);
    w.addStandard("exd/big.exd", bytes);
    w.addTexture("chara/big/t.tex", content(2));
    qorin::tools::ModelChunks chunks;
    auto model = content(3);
    for (int i : {0, 1, 2, 8}) chunks[i].assign(model.begin() + i * (kFileSize / 11), model.begin() + (i + 1) * (kFileSize / 11));
    w.addModel("chara/big/m.mdl", chunks);
    w.write(folder.string() + "/");
    qorin::setArchiveGameFolder(folder.string() + "/");
    for (size_t at = 0; at < bytes.size(); at += w.blockSize)
      records.push_back(qorin::tools::makeBlockRecord(bytes.data() + at, std::min<size_t>(w.blockSize, bytes.size() - at),
                                                      qorin::tools::BlockMode::Deflate));
    target.resize(32768);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void readWhole(benchmark::State& state, const char* path) {
  Fixture& f = fixture();
  std::vector<uint8_t> bytes;
  size_t total = 0;
  for (auto _ : state) {
    if (qorin::readFile(path, bytes) == 0) state.SkipWithError("read failed");
    total += bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  (void)f;
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

void BM_ReadStandard(benchmark::State& s) { readWhole(s, "exd/big.exd"); }
void BM_ReadTexture(benchmark::State& s) { readWhole(s, "chara/big/t.tex"); }
void BM_ReadModel(benchmark::State& s) { readWhole(s, "chara/big/m.mdl"); }

// The same blocks of the standard file, inflated from memory with a stream
// kept across blocks: the ceiling the reader is measured against.
void BM_InflateOnly(benchmark::State& state) {
  Fixture& f = fixture();
  z_stream z{};
  inflateInit2(&z, -15);
  size_t total = 0;
  for (auto _ : state) {
    for (const auto& r : f.records) {
      uint32_t compressed, size;
      std::memcpy(&compressed, r.data() + 8, 4);
      std::memcpy(&size, r.data() + 12, 4);
      inflateReset(&z);
      z.next_in = const_cast<Bytef*>(r.data() + 16);
      z.avail_in = compressed;
      z.next_out = f.target.data();
      z.avail_out = size;
      inflate(&z, Z_FINISH);
      total += size;
    }
    benchmark::DoNotOptimize(f.target.data());
  }
  inflateEnd(&z);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);

}  // namespace
