// Rebuilding large files through readFile against plain raw inflate of the
// same blocks from memory on one thread, by zlib's stream decoder and by
// libdeflate's whole-buffer decoder, all in one run. The run ends with the ratios: the
// reader against each inflate-only ceiling, file by file.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "archive/GameArchive.h"
#include "tools/archive/ArchiveWriter.h"

namespace {

// Each file's content is 8 MiB (8 << 20 = 8,388,608 bytes). The model file uses slices of a buffer
// this size rather than the whole of it.
constexpr size_t kFileSize = 8u << 20;

// Texture-like content: smooth gradients with noise, compressing about 2:1.
std::vector<uint8_t> content(uint32_t seed) {
  // The output is the same on every run for a given seed. Each byte is a ramp that rises by one
  // every 64 bytes and wraps past 255 through the cast, plus 0 to 31 of noise. For example, i =
  // 130 gives 2 plus the noise.
  std::vector<uint8_t> bytes(kFileSize);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i >> 6) + (rng() & 0x1F));
  return bytes;
}

// kKinds is the count of kinds. It sizes the arrays below and bounds DenseRange, so range(0)
// indexes kPaths, kKindNames and records directly.
enum FileKind { kStandard, kTexture, kModel, kKinds };
constexpr const char* kPaths[kKinds] = {"exd/big.exd", "chara/big/t.tex", "chara/big/m.mdl"};
constexpr const char* kKindNames[kKinds] = {"Standard", "Texture", "Model"};
// Each used chunk is kFileSize / 11 = 762,600 bytes of the model buffer. Chunk 8 covers bytes
// 6,100,800 to 6,863,400, which stays inside the 8 MiB. Chunks not listed stay empty.
constexpr int kModelChunksUsed[] = {0, 1, 2, 8};

struct Fixture {
  std::filesystem::path folder;
  std::vector<std::vector<uint8_t>> records[kKinds];  // each file's block records, as the writer made them
  // This is the output buffer that both inflate benchmarks reuse for every block. They write
  // p.size bytes into it, so no block may be larger than 32,768 bytes.
  std::vector<uint8_t> target;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / "qorin-bench-archive";
    // Removing the folder first means a folder left behind by an earlier run is never read back.
    std::filesystem::remove_all(folder);
    qorin::tools::ArchiveWriter w;
    auto standard = content(1);
    auto texture = content(2);
    auto model = content(3);
    w.addStandard(kPaths[kStandard], standard);
    w.addTexture(kPaths[kTexture], texture);
    qorin::tools::ModelChunks chunks;
    for (int i : kModelChunksUsed)
      chunks[i].assign(model.begin() + i * (kFileSize / 11), model.begin() + (i + 1) * (kFileSize / 11));
    w.addModel(kPaths[kModel], chunks);
    w.write(folder.string() + "/");
    // The archive is pointed at the folder only after write has finished, so readFile finds the
    // files that were just made.
    qorin::setArchiveGameFolder(folder.string() + "/");
    // The records are built with the writer's own block size, so the inflate benchmarks decode
    // blocks of the same sizes readFile does. Each model chunk is split on its own, so its last
    // block may be short.
    addRecords(kStandard, standard, w.blockSize);
    addRecords(kTexture, texture, w.blockSize);
    for (int i : kModelChunksUsed) addRecords(kModel, chunks[i], w.blockSize);
    target.resize(32768);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }

  void addRecords(FileKind kind, const std::vector<uint8_t>& bytes, uint32_t blockSize) {
    // A buffer of S bytes and block size B gives ceil(S / B) records, and the last one takes the
    // remainder. For example, a 762,600-byte chunk with B = 16,384 gives 46 full blocks and a last
    // block of 8,936 bytes.
    for (size_t at = 0; at < bytes.size(); at += blockSize)
      records[kind].push_back(qorin::tools::makeBlockRecord(bytes.data() + at, std::min<size_t>(blockSize, bytes.size() - at),
                                                            qorin::tools::BlockMode::Deflate));
  }
};

// The function-local static builds the archive once, on first use by any benchmark. Its destructor
// deletes the folder at exit.
Fixture& fixture() {
  static Fixture f;
  return f;
}

struct Payload {
  const uint8_t* data;
  uint32_t compressed;
  uint32_t size;
};

// The record header holds its own size at offset 0, the compressed length at offset 8 and the
// inflated size at offset 12. The deflate payload starts headerSize bytes in, and bytes 4 to 7 are
// not read.
Payload payloadOf(const std::vector<uint8_t>& record) {
  uint32_t headerSize, compressed, size;
  std::memcpy(&headerSize, record.data(), 4);
  std::memcpy(&compressed, record.data() + 8, 4);
  std::memcpy(&size, record.data() + 12, 4);
  return {record.data() + headerSize, compressed, size};
}

void BM_ReadFile(benchmark::State& state) {
  const char* path = kPaths[state.range(0)];
  // This call is made only so the archive exists and the game folder is set before the first
  // readFile.
  fixture();
  qorin::ByteBuffer bytes;
  size_t total = 0;
  for (auto _ : state) {
    // readFile returning 0 is treated as failure. total adds the size of every rebuild, so
    // bytes_per_second covers every iteration.
    if (qorin::readFile(path, bytes) == 0) state.SkipWithError("read failed");
    total += bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.SetLabel(kKindNames[state.range(0)]);
}

// zlib's stream decoder, one stream kept across blocks: what the reader used
// to be bounded by.
void BM_ZlibInflateOnly(benchmark::State& state) {
  Fixture& f = fixture();
  z_stream z{};
  // A window of -15 selects raw deflate with no zlib header or checksum, which matches the block
  // payloads.
  inflateInit2(&z, -15);
  size_t total = 0;
  for (auto _ : state) {
    for (const auto& r : f.records[state.range(0)]) {
      Payload p = payloadOf(r);
      // Resetting the stream makes each block its own deflate stream while keeping the decoder's
      // memory, so no allocation is timed.
      inflateReset(&z);
      z.next_in = const_cast<Bytef*>(p.data);
      z.avail_in = p.compressed;
      z.next_out = f.target.data();
      z.avail_out = p.size;
      // With avail_out set to exactly p.size, Z_FINISH reaches Z_STREAM_END only when the block
      // inflates to its recorded size.
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
      total += p.size;
    }
    benchmark::DoNotOptimize(f.target.data());
  }
  inflateEnd(&z);
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.SetLabel(kKindNames[state.range(0)]);
}

// libdeflate's whole-buffer decoder at the exact size: the ceiling the reader
// is measured against now.
void BM_LibdeflateInflateOnly(benchmark::State& state) {
  Fixture& f = fixture();
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  size_t total = 0;
  for (auto _ : state) {
    for (const auto& r : f.records[state.range(0)]) {
      Payload p = payloadOf(r);
      // Passing nullptr for the actual size makes libdeflate require an output of exactly p.size
      // bytes. Any other length is reported as an error.
      if (libdeflate_deflate_decompress(d, p.data, p.compressed, f.target.data(), p.size, nullptr) != LIBDEFLATE_SUCCESS)
        state.SkipWithError("inflate failed");
      total += p.size;
    }
    benchmark::DoNotOptimize(f.target.data());
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.SetLabel(kKindNames[state.range(0)]);
}

// Wall-clock time throughout: readFile inflates a large file's blocks on
// every core, which the main thread's processor time would not show.
BENCHMARK(BM_ZlibInflateOnly)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibdeflateInflateOnly)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFile)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then the reader's throughput over each ceiling.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // SetBytesProcessed produces the bytes_per_second counter, which is kept here by full benchmark
  // name, for example BM_ReadFile/1. Runs with errors or without the counter are left out.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto rate = run.counters.find("bytes_per_second");
      if (run.error_occurred || rate == run.counters.end()) continue;
      rates_[run.benchmark_name()] = rate->second.value;
    }
  }
  // This runs once, after every benchmark has reported. A ratio above 1 means readFile beat that
  // decoder. A kind is skipped when any of its three rates is missing, for example when it was
  // filtered out or skipped, because rate returns 0 for those.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nreadFile throughput over inflate-only throughput of the same blocks:\n");
    for (int kind = 0; kind < kKinds; ++kind) {
      std::string arg = "/" + std::to_string(kind);
      double read = rate("BM_ReadFile" + arg);
      double zlib = rate("BM_ZlibInflateOnly" + arg);
      double libdeflate = rate("BM_LibdeflateInflateOnly" + arg);
      if (read <= 0 || zlib <= 0 || libdeflate <= 0) continue;
      std::printf("  %-8s  readFile/zlib %.2fx   readFile/libdeflate %.2fx   libdeflate/zlib %.2fx\n", kKindNames[kind],
                  read / zlib, read / libdeflate, libdeflate / zlib);
    }
  }

 private:
  double rate(const std::string& name) const {
    auto found = rates_.find(name);
    return found == rates_.end() ? 0 : found->second;
  }
  std::map<std::string, double> rates_;
};

}  // namespace

// main is written out by hand so that RatioReporter is the display reporter. Arguments the library
// does not recognise end the program with status 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
