// Filling the dialogs' lists at start-up from sheets of the game's size:
// 50,000 "ENpcResident" rows, 15,000 "BNpcBase" rows named through
// "BNpcName", 40,000 "Item" rows, a few hundred mounts, minions and dyes.
// "Cold" runs start from an empty archive cache (every page read and
// inflated again), as the program does at start-up; "warm" ones find the
// pages cached.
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
#include "ui/CharacterChoice.h"
#include "ui/CharacterSelection.h"
#include "ui/DialogSet.h"
#include "ui/EquipEdit.h"
#include "ui/ItemCatalogue.h"

namespace {

using namespace qorin;

// Resident ids start at 1000000, so ENpcResident and ENpcBase both span 1000000 to 1049999, while
// the other sheets start at 0.
constexpr uint32_t kResidents = 50000, kResidentFirst = 1000000;
constexpr uint32_t kBattle = 15000;
constexpr uint32_t kItems = 40000;
constexpr uint32_t kMounts = 300, kMinions = 500, kStains = 120;
// Every sheet is split into pages of at most this many rows.
constexpr uint32_t kPageRows = 2000;

// Covers [first, first + count) with consecutive pages, and min shortens the last page; for
// example, count 15000 gives seven pages of 2000 and one of 1000, and count 300 gives a single
// page.
void addPages(tools::SheetWriter& s, uint32_t first, uint32_t count) {
  for (uint32_t at = 0; at < count; at += kPageRows) s.addPage(first + at, std::min(kPageRows, count - at));
}

// A Japanese-looking name of some length, now and then with markup.
std::string nameFor(const char* stem, uint32_t id) {
  // An id divisible by 7 gets a suffix and one divisible by 13 gets a second line, so an id
  // divisible by 91 gets both.
  std::string name = std::string(stem) + "・" + std::to_string(id);
  if (id % 7 == 0) name += "（見習い）";
  if (id % 13 == 0) name += tools::lineBreakRecord() + "二行目";
  return name;
}

void writeSheets(tools::ArchiveWriter& archive) {
  tools::SheetWriter resident("ENpcResident");
  resident.addColumn(0);
  resident.addColumn(0);
  resident.addColumn(3);
  resident.addLanguage(1);
  addPages(resident, kResidentFirst, kResidents);
  for (uint32_t i = 0; i < kResidents; ++i) {
    uint32_t id = kResidentFirst + i;
    // Every 50th resident gets an empty first column, which is 1000 of the 50000 rows.
    resident.setText(id, 0, i % 50 == 0 ? "" : nameFor("村人", id), 1);
    resident.setText(id, 1, "称号", 1);
  }
  resident.addTo(archive);

  tools::SheetWriter eNpcBase("ENpcBase");
  // The sheet has 90 columns, all of type 3 except 35, 63 and 69, which are of type 7; only row
  // 1000168 gets a value, in column 36.
  for (int c = 0; c < 90; ++c) eNpcBase.addColumn(c == 35 || c == 63 || c == 69 ? 7 : 3);
  addPages(eNpcBase, kResidentFirst, kResidents);
  eNpcBase.setNumber(1000168, 36, 1);
  eNpcBase.addTo(archive);

  tools::SheetWriter bNpcBase("BNpcBase");
  for (int c = 0; c < 8; ++c) bNpcBase.addColumn(c >= 5 ? 5 : 3);
  addPages(bNpcBase, 0, kBattle);
  // Row 0 falls inside a page but is never filled, here and in BNpcName; each filled row gets id %
  // 900 in column 5.
  for (uint32_t id = 1; id < kBattle; ++id) bNpcBase.setNumber(id, 5, id % 900);
  bNpcBase.addTo(archive);

  tools::SheetWriter bNpcName("BNpcName");
  bNpcName.addColumn(0);
  bNpcName.addLanguage(1);
  addPages(bNpcName, 0, kBattle);
  for (uint32_t id = 1; id < kBattle; ++id) bNpcName.setText(id, 0, nameFor("魔物", id), 1);
  bNpcName.addTo(archive);

  tools::SheetWriter item("Item");
  // Column 0 holds text, columns 28 and 29 are of type 11 and the rest are of type 3.
  for (int c = 0; c < 30; ++c) item.addColumn(c == 0 ? 0 : c >= 28 ? 11 : 3);
  item.addLanguage(1);
  addPages(item, 0, kItems);
  for (uint32_t id = 1; id < kItems; ++id) {
    // Every ninth item has an empty name, which is 4444 of the ids 1 to 39999.
    item.setText(id, 0, id % 9 == 0 ? "" : nameFor("装備品", id), 1);
    item.setNumber(id, 17, id % 40, 1);
    item.setNumber(id, 22, id % 2, 1);
    item.setNumber(id, 27, id % 23, 1);
    // Column 28 keeps the fixed high bits and puts id % 9000 in its low bits.
    item.setNumber(id, 28, 0x0001000100000000ull | (id % 9000), 1);
  }
  item.addTo(archive);

  tools::SheetWriter mount("Mount");
  for (int c = 0; c < 38; ++c) mount.addColumn(c == 0 ? 0 : 3);
  mount.addLanguage(1);
  addPages(mount, 0, kMounts);
  for (uint32_t id = 1; id < kMounts; ++id) {
    mount.setText(id, 0, nameFor("乗り物", id), 1);
    mount.setNumber(id, 11, 1, 1);
    mount.setNumber(id, 12, id % 3, 1);
  }
  mount.addTo(archive);

  tools::SheetWriter companion("Companion");
  for (int c = 0; c < 9; ++c) companion.addColumn(c == 0 ? 0 : 3);
  companion.addLanguage(1);
  addPages(companion, 0, kMinions);
  for (uint32_t id = 1; id < kMinions; ++id) companion.setText(id, 0, nameFor("ミニオン", id), 1);
  companion.addTo(archive);

  tools::SheetWriter stain("Stain");
  stain.addColumn(7);
  stain.addColumn(3);
  stain.addColumn(0);
  stain.addLanguage(1);
  addPages(stain, 0, kStains);
  for (uint32_t id = 1; id < kStains; ++id) stain.setText(id, 2, nameFor("染料", id), 1);
  stain.addTo(archive);

  tools::SheetWriter category("ItemUICategory");
  category.addColumn(0);
  category.addLanguage(1);
  addPages(category, 0, 100);
  for (uint32_t id = 1; id < 100; ++id) category.setText(id, 0, nameFor("分類", id), 1);
  category.addTo(archive);
}

// Built once per process in a fresh temporary folder; a failed write aborts the run. The exit
// handler calls benchFolder again and gets the already initialised folder.
const std::string& benchFolder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/qorin-bench-ui-XXXXXX";
    std::string dir = std::string(mkdtemp(pattern)) + "/";
    tools::ArchiveWriter archive;
    writeSheets(archive);
    if (!archive.write(dir)) std::abort();
    std::atexit([] { std::filesystem::remove_all(benchFolder()); });
    return dir;
  }();
  return folder;
}

// A process context of the benchmark's own, made anew for a cold start.
std::optional<FreshContext>& benchContext() {
  static std::optional<FreshContext> context;
  return context;
}

// The old context is destroyed before the new one is made, so nothing cached in it carries over,
// and the game folder is set again on the new context.
void fresh() {
  benchContext().reset();
  benchContext().emplace();
  setArchiveGameFolder(benchFolder());
}

// Runs fill once per iteration; cold iterations start from an empty archive cache.
template <typename Fill>
void run(benchmark::State& state, Fill fill) {
  // An argument of 1 selects a cold run and 0 a warm one.
  bool cold = state.range(0) != 0;
  fresh();
  size_t rows = 0;
  for (auto _ : state) {
    if (cold) {
      // Rebuilding the context is left out of the timing, so a cold iteration measures only the
      // fill against an empty cache.
      state.PauseTiming();
      fresh();
      state.ResumeTiming();
    }
    rows = fill();
    benchmark::DoNotOptimize(rows);
  }
  // Reports the count from the last iteration.
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_EventNpcList(benchmark::State& state) {
  run(state, [] {
    ui::ChoiceList l;
    ui::fillEventNpcList(l);
    return l.size();
  });
}
void BM_BattleNpcList(benchmark::State& state) {
  run(state, [] {
    ui::ChoiceList l;
    ui::fillBattleNpcList(l);
    return l.size();
  });
}
void BM_MountAndMinionLists(benchmark::State& state) {
  run(state, [] {
    ui::ChoiceList mounts, minions;
    ui::fillMountList(mounts);
    ui::fillMinionList(minions);
    return mounts.size() + minions.size();
  });
}
void BM_ItemCatalogue(benchmark::State& state) {
  run(state, [] { return ui::readItemCatalogue().size(); });
}
// The equipment dialog's thirteen lists and twelve dye lists from a read catalogue.
void BM_EquipListsFromCatalogue(benchmark::State& state) {
  // The catalogue is read once outside the loop, so only EquipEdit::create over it is timed, with
  // a zeroed parameter block.
  fresh();
  std::vector<ui::ItemRecord> items = ui::readItemCatalogue();
  HumanParams block{};
  for (auto _ : state) {
    ui::EquipEdit edit;
    edit.create(&block, items);
    // The result of findList(101) is dereferenced without a check, so the created edit must
    // contain list 101.
    benchmark::DoNotOptimize(edit.findList(101)->size());
  }
}
// All nine dialogs made, as at start-up: the four selection lists with the
// initial choice applied, the catalogue, the edit and weapon lists.
void BM_AllDialogs(benchmark::State& state) {
  run(state, [] {
    // Destroys the dialogs left by the previous iteration first, so every iteration builds all of
    // them anew.
    ui::destroyDialogs();
    ui::createDialogs();
    return size_t{ui::itemCatalogue().size()};
  });
}

// Arg(1) is registered first, so each benchmark's cold run comes before its warm one.
BENCHMARK(BM_EventNpcList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleNpcList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountAndMinionLists)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemCatalogue)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// This benchmark takes no argument and has no cold variant.
BENCHMARK(BM_EquipListsFromCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDialogs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
