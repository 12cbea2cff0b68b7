// qorinview render as a program: 100 demo characters as 100 separate render
// processes against one `render --batch` process (one device, one archive,
// shader packages translated once), at 128 x 128 so the pictures cost little
// beside what each process sets up; an animated capture's frames per second
// at 512 x 512 for each output (one process, its start included); and 128 x
// 128 thumbnails of the real-scale game's ENpcBase (every 500th row that
// chooses a character, about a hundred, half of them thirteen-model humans)
// drawn in the full 1024 x 1024 frame as before (--supersample 8) beside the
// batch's default of twice their size. The real-scale game is written to
// QORIN_REAL_GAME (default real-game under the working folder) when missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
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

// Runs qorinview with the arguments in the workspace, output discarded;
// returns its exit status (-1 when it could not start).
int runQorinview(const std::vector<std::string>& args) {
  std::vector<std::string> all{QORINVIEW_PROGRAM};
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
  if (waitpid(pid, &status, 0) != pid) return -1;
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

// range(0): the supersampling factor, 0 for the batch's default.
void BM_RealScaleEnpcThumbnails(benchmark::State& state) {
  if (!workspace().ready || realGame().empty()) return state.SkipWithError("no game");
  const int factor = int(state.range(0));
  state.SetLabel(factor == 0 ? "default (2x, 256 x 256 frames)" : "--supersample 8 (1024 x 1024 frames, as before)");
  std::vector<std::string> args{"render", "--game", realGame(), "--sheet", "ENpcBase", "--shard", "0/500",
                                "--size", "128x128", "--out-dir", ""};
  if (factor != 0) args.insert(args.end(), {"--supersample", std::to_string(factor)});
  for (auto _ : state) {
    state.PauseTiming();
    args[10] = freshFolder("enpc").string();
    state.ResumeTiming();
    const int code = runQorinview(args);
    if (code != 0 && code != 2) return state.SkipWithError("the batch failed");
  }
  size_t pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workspace().root / "enpc"))
    pictures += entry.path().extension() == ".png";
  state.counters["pictures"] = double(pictures);
  state.counters["pictures/s"] =
      benchmark::Counter(double(pictures) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealScaleEnpcThumbnails)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace qorin
