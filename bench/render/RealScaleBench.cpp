// The viewer at real scale, on the disk: the game qorin-demo writes with
// --scale real (300,000 files, a thirteen-model human of 128,270 triangles).
//   Start-up: from nothing to the human's first presented frame, headless,
//   phase by phase, with the archive's index memory and the peak resident
//   memory. Printed once, before the benchmarks.
//   BM_RealScaleHumanFrame: the frames after the first (main-thread CPU per
//   frame, the dat entries each frame reads).
// The folder is QORIN_REAL_GAME (default real-game under the working folder);
// it is written first when it holds no game.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/GameArchive.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoScale.h"
#include "ui/DialogSet.h"
#include "ui/ItemCatalogue.h"

// Heap allocations made by the whole process, counted for the frame
// benchmark: the frames after the first should allocate (next to) nothing.
namespace {
std::atomic<uint64_t> heapAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qorin {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The real scale's human: the second race in the traveller's set with every
// accessory, as qorin-demo --scale real names it.
HumanParams realScaleHuman() {
  const demo::HumanLook race = demo::mira(), outfit = demo::aldric();
  HumanParams block;
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = race.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {outfit.equipment[slot].set, outfit.equipment[slot].variant, outfit.equipment[slot].stain};
  return block;
}

std::string gameFolder() {
  const char* set = std::getenv("QORIN_REAL_GAME");
  return std::filesystem::absolute(set && *set ? set : "real-game").string() + "/";
}

bool ensureGame(const std::string& folder, std::string& error) {
  if (std::filesystem::exists(folder + "game/qoringame.ver")) return true;
  std::printf("writing the real-scale game into %s ...\n", folder.c_str());
  return demo::writeDemoGame(folder, error, demo::DemoScale::real());
}

struct Viewer {
  CharacterChoice choice;
  FrameInputs inputs;
  FrameContext frame;
  bool ready = false;
};

Viewer& viewer() {
  static Viewer v;
  return v;
}

// Start-up as the viewer goes through it, each phase timed on its own.
bool startUp(std::string& error) {
  const std::string folder = gameFolder();
  if (!ensureGame(folder, error)) return false;
  Viewer& v = viewer();
  std::printf("start-up on %s\n", folder.c_str());
  const Clock::time_point start = Clock::now();

  Clock::time_point t = Clock::now();
  setArchiveGameFolder(folder);
  // The indexes the first frame needs (the character files', the shaders'
  // and the sheets'), loaded by reading a first file through each.
  std::vector<uint8_t> bytes;
  for (const char* path : {"chara/xls/charamake/human.cmp", "shader/shpk/character.shpk", "exd/root.exl"})
    readFile(path, bytes);
  const double indexMs = msSince(t);

  // The dialogs as the viewer makes them at start-up: every list read from
  // its sheets, the item catalogue read once.
  t = Clock::now();
  ui::createDialogs();
  const double dialogsMs = msSince(t);

  t = Clock::now();
  if (createDevice(nullptr) != 1) {
    error = "no headless device: " + deviceFailureReason();
    return false;
  }
  const double deviceMs = msSince(t);

  v.choice.kind = kKindHuman;
  v.choice.human = realScaleHuman();
  v.inputs.showing = true;
  v.inputs.choice = &v.choice;
  v.inputs.camera.distance = 3.0f;
  const uint64_t readsBefore = gameArchive().entryReads;
  const gfx::DeviceWorkTimes workBefore = renderDevice()->workTimes();
  t = Clock::now();
  const FrameResult first = renderFrame(v.frame, v.inputs);
  const double frameMs = msSince(t);
  const double totalMs = msSince(start);
  if (!first.drawn || !v.frame.currentCharacter()) {
    error = "the first frame drew nothing";
    return false;
  }
  v.ready = true;
  size_t indexBytes = 0;
  for (const IndexSlot& slot : gameArchive().indexSlots) indexBytes += slot.size;

  std::printf("  archive set-up and first indexes  %8.1f ms  (after the first frame: %zu indexes, %.1f KiB held)\n",
              indexMs, gameArchive().indexSlots.size(), indexBytes / 1024.0);
  std::printf("  the dialogs' sheets               %8.1f ms  (%zu items in the catalogue)\n", dialogsMs,
              ui::itemCatalogue().size());
  std::printf("  headless device                   %8.1f ms\n", deviceMs);
  std::printf("  first frame                       %8.1f ms  (%llu dat entries read)\n", frameMs,
              static_cast<unsigned long long>(gameArchive().entryReads - readsBefore));
  std::printf("    character built and files read  %8.1f ms\n", first.timings.prepareNs / 1e6);
  std::printf("    posed                           %8.1f ms\n", first.timings.poseNs / 1e6);
  const gfx::DeviceWorkTimes work = renderDevice()->workTimes();
  const double uploadMs = (work.textureUploadNs - workBefore.textureUploadNs) / 1e6;
  const double translateMs = (work.shaderTranslateNs - workBefore.shaderTranslateNs) / 1e6;
  const double compileMs = (work.driverCompileNs - workBefore.driverCompileNs) / 1e6;
  const double drawMs = first.timings.drawNs / 1e6;
  std::printf("    drawn                           %8.1f ms, of which:\n", drawMs);
  std::printf("      textures made and uploaded    %8.1f ms\n", uploadMs);
  std::printf("      shaders translated to GLSL    %8.1f ms\n", translateMs);
  std::printf("      driver's shader compiles      %8.1f ms\n", compileMs);
  std::printf("      the rest (files read, draws)  %8.1f ms\n", drawMs - uploadMs - translateMs - compileMs);
  std::printf("    presented                       %8.1f ms\n", first.timings.presentNs / 1e6);
  std::printf("  total to the first presented frame %7.1f ms\n", totalMs);
  // Ours is everything but the driver's compiles and rasterising (the
  // device's creation, Present's software rasterising).
  const double presentMs = first.timings.presentNs / 1e6;
  std::printf("  the viewer's own phases           %8.1f ms  (total less the device, the driver's compiles, Present)\n",
              totalMs - deviceMs - compileMs - presentMs);
  std::printf("  peak resident memory              %8.1f MiB\n\n", peakResidentMiB());
  std::fflush(stdout);
  return true;
}

void BM_RealScaleHumanFrame(benchmark::State& state) {
  Viewer& v = viewer();
  if (!v.ready) {
    state.SkipWithError("start-up failed");
    return;
  }
  renderFrame(v.frame, v.inputs);  // settles whatever the first frame left
  const uint64_t readsBefore = gameArchive().entryReads;
  const uint64_t allocationsBefore = heapAllocations.load();
  FrameTimings total;
  for (auto _ : state) {
    const FrameTimings t = renderFrame(v.frame, v.inputs).timings;
    total.prepareNs += t.prepareNs;
    total.poseNs += t.poseNs;
    total.drawNs += t.drawNs;
    total.presentNs += t.presentNs;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["prepare_ms"] = total.prepareNs / frames / 1e6;
  state.counters["pose_ms"] = total.poseNs / frames / 1e6;
  state.counters["draw_ms"] = total.drawNs / frames / 1e6;
  state.counters["present_ms"] = total.presentNs / frames / 1e6;
  state.counters["reads_per_frame"] = (gameArchive().entryReads - readsBefore) / frames;
  state.counters["allocations_per_frame"] = (heapAllocations.load() - allocationsBefore) / frames;
}
BENCHMARK(BM_RealScaleHumanFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string error;
  if (!qorin::startUp(error)) std::fprintf(stderr, "start-up: %s\n", error.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
