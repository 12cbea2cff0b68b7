// Filling a selection list: every row of a sheet of 50,000 rows over 10 pages,
// one text and three number cells per row, each cell asked for by sheet name
// as the dialogs do. The second argument is how many other sheet files the
// archive's cache already holds (a viewer that has opened a few dialogs holds
// hundreds).
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "archive/GameArchive.h"
#include "platform/core/ProcessContext.h"
#include "sheets/DataSheet.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/sheets/SheetWriter.h"

namespace {

using namespace qorin;

constexpr uint32_t kRows = 50000;
constexpr uint32_t kPages = 10;
constexpr int kOtherSheets = 400;

std::string otherSheetName(int i) { return "Other" + std::to_string(i); }

// The game folder, written once per run.
const std::string& benchFolder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/qorin-bench-sheets-XXXXXX";
    std::string dir = std::string(mkdtemp(pattern)) + "/";
    tools::ArchiveWriter archive;
    tools::SheetWriter s("BenchNpc");
    s.addColumn(kSheetText);
    s.addColumn(7);
    s.addColumn(5);
    s.addColumn(3);
    s.addLanguage(1);
    for (uint32_t p = 0; p < kPages; ++p) s.addPage(p * (kRows / kPages), kRows / kPages);
    for (uint32_t id = 0; id < kRows; ++id) {
      std::string name = "Resident " + std::to_string(id);
      if (id % 10 == 0) name += tools::lineBreakRecord() + "of the town";
      s.setText(id, 0, name, 1);
      s.setNumber(id, 1, id * 3, 1);
      s.setNumber(id, 2, id & 0xFFFF, 1);
      s.setNumber(id, 3, id & 0xFF, 1);
    }
    s.addTo(archive);
    for (int i = 0; i < kOtherSheets; ++i) {
      tools::SheetWriter other(otherSheetName(i));
      other.addColumn(7);
      other.addPage(0, 1);
      other.setNumber(0, 0, i);
      other.addTo(archive);
    }
    if (!archive.write(dir)) std::abort();
    std::atexit([] { std::filesystem::remove_all(benchFolder()); });
    return dir;
  }();
  return folder;
}

// A process context of the benchmark's own, made anew for each run.
std::optional<FreshContext>& benchContext() {
  static std::optional<FreshContext> context;
  return context;
}

void prepare(int otherFiles) {
  benchContext().reset();
  benchContext().emplace();
  setArchiveGameFolder(benchFolder());
  for (int i = 0; i < otherFiles / 2; ++i) {
    uint32_t v;
    getSheetValue(otherSheetName(i).c_str(), 0, 0, &v, sizeof v);  // a header and a page each
  }
}

void BM_FillSelectionList(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)));
  uint32_t first = 0, end = 0;
  if (!getSheetRowRange("BenchNpc", first, end)) state.SkipWithError("no sheet");
  std::string text;
  uint64_t rows = 0, checksum = 0;
  for (auto _ : state) {
    for (uint32_t id = first; id <= end; ++id) {
      if (!getSheetText("BenchNpc", id, 0, text)) continue;
      uint32_t model = 0;
      uint16_t look = 0;
      uint8_t kind = 0;
      getSheetValue("BenchNpc", id, 1, &model, sizeof model);
      getSheetValue("BenchNpc", id, 2, &look, sizeof look);
      getSheetValue("BenchNpc", id, 3, &kind, sizeof kind);
      checksum += text.size() + model + look + kind;
      ++rows;
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(static_cast<int64_t>(rows));
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.counters["seconds_per_cell"] =
      benchmark::Counter(static_cast<double>(rows * 4), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillSelectionList)->Arg(0)->Arg(kOtherSheets * 2)->Unit(benchmark::kMillisecond);

// One number cell of a row spread over the sheet.
void BM_OneNumberCell(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)));
  uint32_t id = 0, checksum = 0;
  for (auto _ : state) {
    uint32_t v = 0;
    getSheetValue("BenchNpc", id, 1, &v, sizeof v);
    checksum += v;
    id = (id + 7919) % kRows;
  }
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_OneNumberCell)->Arg(0)->Arg(kOtherSheets * 2);

// One text cell, expanded.
void BM_OneTextCell(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)));
  uint32_t id = 0;
  std::string text;
  for (auto _ : state) {
    getSheetText("BenchNpc", id, 0, text);
    benchmark::DoNotOptimize(text.data());
    id = (id + 7919) % kRows;
  }
}
BENCHMARK(BM_OneTextCell)->Arg(0)->Arg(kOtherSheets * 2);

}  // namespace
