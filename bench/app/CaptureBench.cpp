// qorinview render as a program: 100 demo characters as 100 separate render
// processes against one `render --batch` process (one device, one archive,
// shader packages translated once), at 128 x 128 so the pictures cost little
// beside what each process sets up; an animated capture's frames per second
// at 512 x 512 for each output (one process, its start included); and 128 x
// 128 thumbnails of the real-scale game's ENpcBase (every 500th row that
// chooses a character, about a hundred, half of them thirteen-model humans)
// and BNpcBase (every 150th row) drawn in the full 1024 x 1024 frame as
// before (--supersample 8) beside the batch's default of twice their size,
// and beside an older build's own default when QORIN_BENCH_BASELINE names
// its program. The real-scale game is written to QORIN_REAL_GAME (default
// real-game under the working folder) when missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoScale.h"

extern char** environ;

namespace qorin {
namespace {

constexpr int kCharacters = 100;
constexpr const char* kBatchSize = "128x128";

// A work folder with the demo game, made once and removed at exit.
struct Workspace {
  std::filesystem::path root;
  std::string game;
  bool ready = false;
  Workspace() {
    char pattern[] = "/tmp/qorin-capture-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    root = pattern;
    game = (root / "game").string() + "/";
    std::string error;
    ready = demo::writeDemoGame(game, error);
    if (!ready) std::fprintf(stderr, "demo game: %s\n", error.c_str());
  }
  ~Workspace() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// The processor seconds (user and system) of the last program run: on a
// shared machine a steadier figure than the time on the clock.
double lastChildCpuSeconds = 0.0;

// Runs qorinview (or another build of it) with the arguments in the
// workspace, output discarded; returns its exit status (-1 when it could not
// start).
int runQorinview(const std::vector<std::string>& args, const std::string& program = QORINVIEW_PROGRAM) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, workspace().root.c_str());
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  lastChildCpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The 100 characters: the demo's five again and again, each with its own name.
struct Item {
  std::string name, kind, argument;
};
std::vector<Item> hundredCharacters() {
  const auto cast = demo::demoCharacters();
  std::vector<Item> items;
  for (int i = 0; i < kCharacters; ++i) {
    const auto& c = cast[size_t(i) % cast.size()];
    items.push_back({c.name + " " + std::to_string(i), c.kind, c.argument});
  }
  return items;
}

std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder = workspace().root / name;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_HundredSeparateRenderProcesses(benchmark::State& state) {
  if (!workspace().ready) return state.SkipWithError("no demo game");
  const std::vector<Item> items = hundredCharacters();
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path out = freshFolder("separate");
    state.ResumeTiming();
    for (const Item& item : items) {
      if (runQorinview({"render", "--game", workspace().game, "--" + item.kind, item.argument, "--size", kBatchSize,
                        "--out", (out / (item.name + ".png")).string()}) != 0)
        return state.SkipWithError(("render failed for " + item.name).c_str());
    }
  }
  state.counters["characters/s"] =
      benchmark::Counter(double(kCharacters) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredSeparateRenderProcesses)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_HundredInOneBatchProcess(benchmark::State& state) {
  if (!workspace().ready) return state.SkipWithError("no demo game");
  const std::filesystem::path list = workspace().root / "hundred.tsv";
  {
    std::ofstream file(list);
    for (const Item& item : hundredCharacters())
      file << item.name << '\t' << item.kind << '\t' << item.argument << '\n';
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path out = freshFolder("batch");
    state.ResumeTiming();
    if (runQorinview({"render", "--game", workspace().game, "--batch", list.string(), "--size", kBatchSize,
                      "--out-dir", out.string()}) != 0)
      return state.SkipWithError("the batch failed");
  }
  state.counters["characters/s"] =
      benchmark::Counter(double(kCharacters) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredInOneBatchProcess)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// range(0): 0 lossless WebP, 1 GIF, 2 numbered PNGs; range(1): frames.
void BM_AnimatedCapture512(benchmark::State& state) {
  if (!workspace().ready) return state.SkipWithError("no demo game");
  const char* outputs[] = {"idle.webp", "idle.gif", "idle%03d.png"};
  const std::string output = outputs[state.range(0)];
  const int frames = int(state.range(1));
  state.SetLabel(output);
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path out = freshFolder("capture");
    state.ResumeTiming();
    if (runQorinview({"render", "--game", workspace().game, "--monster", "1:1:1", "--size", "512x512", "--frames",
                      std::to_string(frames), "--out", (out / output).string()}) != 0)
      return state.SkipWithError("the capture failed");
  }
  state.counters["frames/s"] =
      benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimatedCapture512)
    ->Args({0, 1})
    ->Args({0, 30})
    ->Args({1, 30})
    ->Args({2, 30})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The real-scale game, written once when missing.
const std::string& realGame() {
  static const std::string folder = [] {
    const char* set = std::getenv("QORIN_REAL_GAME");
    const std::string path = std::filesystem::absolute(set && *set ? set : "real-game").string() + "/";
    std::string error;
    if (!std::filesystem::exists(path + "game/qoringame.ver") &&
        !demo::writeDemoGame(path, error, demo::DemoScale::real())) {
      std::fprintf(stderr, "real-scale game: %s\n", error.c_str());
      return std::string();
    }
    return path;
  }();
  return folder;
}

// An older build to compare with, side by side in the same run
// (QORIN_BENCH_BASELINE=/path/to/qorinview), or "" for none.
std::string baselineProgram() {
  const char* set = std::getenv("QORIN_BENCH_BASELINE");
  return set && *set ? set : "";
}

constexpr const char* kThumbnailSheets[] = {"ENpcBase", "BNpcBase"};
// About a hundred rows of each sheet: every 500th of ENpcBase's, every 150th
// of BNpcBase's (fewer rows, all of them characters).
constexpr const char* kThumbnailShards[] = {"0/500", "0/150"};

// range(0): the supersampling factor, 0 for the batch's default, -1 for the
// baseline program with its own default; range(1): the sheet.
void BM_RealScaleThumbnails(benchmark::State& state) {
  if (!workspace().ready || realGame().empty()) return state.SkipWithError("no game");
  const int factor = int(state.range(0));
  const char* sheet = kThumbnailSheets[state.range(1)];
  const std::string program = factor < 0 ? baselineProgram() : std::string(QORINVIEW_PROGRAM);
  if (program.empty()) return state.SkipWithError("no baseline (QORIN_BENCH_BASELINE=/path/to/qorinview)");
  state.SetLabel(std::string(sheet) + ", " +
                 (factor < 0    ? "baseline " + program
                  : factor == 0 ? std::string("default (2x, 256 x 256 frames)")
                                : "--supersample " + std::to_string(factor)));
  std::vector<std::string> args{"render",   "--game",  realGame(), "--sheet",   sheet, "--shard",
                                kThumbnailShards[state.range(1)], "--size", "128x128", "--out-dir", ""};
  if (factor > 0) args.insert(args.end(), {"--supersample", std::to_string(factor)});
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    args[10] = freshFolder("thumbnails").string();
    state.ResumeTiming();
    const int code = runQorinview(args, program);
    if (code != 0 && code != 2) return state.SkipWithError("the batch failed");
    cpuSeconds += lastChildCpuSeconds;
  }
  size_t pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workspace().root / "thumbnails"))
    pictures += entry.path().extension() == ".png";
  state.counters["pictures"] = double(pictures);
  // The program's processor time a picture, its start-up included.
  if (pictures > 0) state.counters["CPU-s/picture"] = cpuSeconds / (double(pictures) * double(state.iterations()));
  state.counters["pictures/s"] =
      benchmark::Counter(double(pictures) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// The full 1024 x 1024 frame (as before), the baseline, and the default.
BENCHMARK(BM_RealScaleThumbnails)
    ->ArgsProduct({{8, -1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace qorin
