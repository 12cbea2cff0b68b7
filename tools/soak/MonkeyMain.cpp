// qorin-monkey [--seconds N | --minutes M] [--seed S] [--game demo|damaged]
//   [--hang-seconds H]
// Opens the viewer's window on a private X server (Xvfb) over the demo game
// held in memory, or a damaged copy of it, and drives it with a seeded random
// stream of real input (see MonkeyInput.h) for the time given. When the
// window is closed or Quit is chosen the viewer is opened again, as a user
// starts it again. The seed is printed first: the same seed sends the same
// stream and damages the same files.
//
// A fault ends the run with what the monkey did last: a crash, an abort or a
// sanitizer report (the sanitizers end the process, the monkey prints its
// last actions on the way out), a hang (no frame for H seconds, 10 by
// default, or for 120 s before a session's first frame, which waits for the
// window, the device and the font: the main thread's stack is printed), a
// viewer that ends with a
// code other than 0, or a leak (the leak checker's report at exit). Exit 0
// when none happened, 1 on a fault found by the monkey itself, 2 when the
// run could not start, 77 when no X server could be started.
#include <CLI/CLI.hpp>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/ViewerWindowParts.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FolderChooser.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProcessContext.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "tools/soak/MonkeyGame.h"
#include "tools/soak/MonkeyInput.h"

// The sanitizers' hooks, when the program is built with them.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace qorin::monkey {
namespace {

using Clock = std::chrono::steady_clock;
using app::ApplicationHooks;
using app::ViewerState;
using app::ViewerWindowParts;
using app::postQuitMessage;
using app::runApplication;
using app::StatusFacts;

constexpr int kNoServer = 77;

// What a dying process prints: set up before the run, read by the handlers.
const MonkeyInput* g_input = nullptr;
char g_replay[256] = {};

void writeOut(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= size_t(n);
  }
}

void printLastActions() {
  writeOut("qorin-monkey: the last actions before the fault:\n");
  if (g_input) writeOut(g_input->recentText());
  writeOut(g_replay);
}

void onDeath() { printLastActions(); }

void onFatalSignal(int signal) {
  writeOut("qorin-monkey: FAULT: fatal signal\n");
  printLastActions();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The hang watchdog asks the main thread for its stack with this signal, and
// waits for it (symbolising a large program takes a while).
std::atomic<bool> g_stackPrinted{false};

void onStackRequest(int) {
  writeOut("qorin-monkey: the main thread's stack:\n");
  if (__sanitizer_print_stack_trace) {
    __sanitizer_print_stack_trace();
  } else {
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  }
  g_stackPrinted = true;
}

void installFaultReports() {
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(onDeath);
  } else {
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, onFatalSignal);
  }
  ::signal(SIGUSR2, onStackRequest);
}

struct Options {
  double seconds = 120;
  uint64_t seed = 0;
  bool damaged = false;
  double hangSeconds = 10;
  double startSeconds = 120;  // for a session's first frame
  bool verbose = false;
};

// Files the viewer wrote into the monkey's folder, counted by kind and
// removed so a long run does not fill the disk.
struct Written {
  size_t pictures = 0, exports = 0, other = 0;
};

void sweepFolder(const std::filesystem::path& folder, Written& written, bool verbose) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "qorintool.ini") continue;
    if (verbose) std::printf("qorin-monkey: the viewer wrote %s\n", name.c_str());
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.rfind("qorinview-", 0) == 0 && extension == ".png") ++written.pictures;
    else if (extension == ".glb" || extension == ".gltf") ++written.exports;
    else ++written.other;  // a .gltf's .bin and pictures
    std::filesystem::remove_all(entry.path(), ec);
  }
}

int run(const Options& options) {
  test::TempDir folder;
  // Relative paths typed into the Export dialog land here too, and the
  // settings file the viewer writes.
  if (::chdir(folder.path().c_str()) != 0) {
    std::fprintf(stderr, "qorin-monkey: cannot enter %s\n", folder.path().c_str());
    return 2;
  }
  test::XvfbServer server;
  std::string why;
  if (!server.start(why, "1280x1024x24")) {
    std::fprintf(stderr, "qorin-monkey: no X server: %s\n", why.c_str());
    return kNoServer;
  }
  test::ScopedEnv env;
  env.useServer(server);

  const MonkeyGame game = makeMonkeyGame(options.damaged, options.seed);
  for (const std::string& d : game.damage) std::printf("qorin-monkey: damaged %s\n", d.c_str());

  MonkeyInput input(options.seed, folder.path().string());
  input.verbose = options.verbose;
  if (!input.connect(server.display(), why)) {
    std::fprintf(stderr, "qorin-monkey: %s\n", why.c_str());
    return 2;
  }
  g_input = &input;

  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(int64_t(options.seconds * 1000));
  auto msSince = [start] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); };
  std::atomic<int64_t> lastFrame{0};
  std::atomic<bool> finished{false};
  std::atomic<int64_t> longestGap{0};
  const pthread_t mainThread = pthread_self();
  std::atomic<bool> starting{true};  // no frame yet in this session
  std::thread watchdog([&] {
    while (!finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int64_t gap = msSince() - lastFrame;
      const int64_t limit = int64_t((starting ? options.startSeconds : options.hangSeconds) * 1000);
      if (gap <= limit) continue;
      char text[160];
      std::snprintf(text, sizeof text, "qorin-monkey: FAULT: hang: no frame for %.1f s\n", double(gap) / 1000.0);
      writeOut(text);
      pthread_kill(mainThread, SIGUSR2);
      for (int wait = 0; wait < 600 && !g_stackPrinted; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      printLastActions();
      _exit(1);
    }
  });

  int faults = 0, sessions = 0;
  Written written;
  std::string lastSaid;
  std::vector<std::string> messages;
  while (Clock::now() < deadline && faults == 0) {
    ++sessions;
    ProcessContext context;
    ContextScope bound(context);
    setFileSystem(game.files);
    setArchiveGameFolder(kMonkeyGameFolder);
    setMessageBoxPresenter([&messages](const std::string& text, const std::string& caption, unsigned) {
      messages.push_back(caption + ": " + text);
      std::printf("qorin-monkey: message box: %s: %s\n", caption.c_str(), text.c_str());
    });
    ViewerState viewer;
    FrameContext frame;
    ApplicationHooks hooks;
    hooks.skipGameFolder = true;
    hooks.keepMessageBoxPresenter = true;
    hooks.pictureFolder = folder.path().string();
    hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
    hooks.releaseDevice = [&frame] {
      frame.release();
      releaseDevice();
    };
    ViewerWindowParts parts(frame, viewer);
    parts.install(hooks);
    lastFrame = msSince();
    starting = true;
    int64_t previous = lastFrame;
    hooks.afterIdleTurn = [&](int turn) {
      const int64_t now = msSince();
      // The first frame of a session waits for the window, the device and
      // the font; the gaps that count are between frames.
      if (turn > 1) {
        longestGap = std::max<int64_t>(longestGap, now - previous);
        if (now - previous > 2000)
          std::printf("qorin-monkey: a slow frame: %.1f s, after: %s\n", double(now - previous) / 1000.0,
                      input.recent().empty() ? "(nothing yet)" : input.recent().back().c_str());
      } else {
        std::printf("qorin-monkey: session %d: the first frame after %.1f s\n", sessions, double(now - previous) / 1000.0);
      }
      std::fflush(stdout);
      previous = now;
      lastFrame = now;
      starting = false;
      if (turn == 1) {
        // The folder window runs inside the main window's frame and is
        // being made safe; until then Choose game folder is cancelled at once.
        setFolderChooser([](const FolderRequest&, std::string&) { return false; });
        input.startSession(viewer.window);
        // The drivers are loaded now: kept loaded, the leak check at exit
        // can tell their allocations from the viewer's.
        test::keepLoadedLibraries();
      }
      if (Clock::now() >= deadline) {
        postQuitMessage(viewer, 0);
        return;
      }
      if (options.verbose) {
        // What the viewer says of the frame and of what it did (the export's
        // word), when it changes.
        StatusFacts facts;
        parts.statusFacts(facts);
        std::string hint = parts.viewHint();
        std::replace(hint.begin(), hint.end(), '\n', ' ');
        const std::string said =
            facts.character + " | " + app::problemSummary(facts.problems) + " | " + facts.message + " | hint: " + hint;
        if (said != lastSaid) std::printf("qorin-monkey: status: %s\n", said.c_str());
        lastSaid = said;
      }
      input.afterFrame();
      if (turn % 200 == 0) sweepFolder(folder.path(), written, options.verbose);
    };
    hooks.afterIdleWait = [&] {
      // Minimised, no frame is drawn: the time does not count as a slow frame,
      // but a window that never comes back is a hang.
      previous = msSince();
      input.whileHidden();
      if (Clock::now() >= deadline) postQuitMessage(viewer, 0);
    };
    const int code = runApplication(viewer, hooks);
    input.endSession();
    if (code != 0) {
      std::fprintf(stderr, "qorin-monkey: FAULT: the viewer ended with %d\n", code);
      printLastActions();
      ++faults;
    }
    setMessageBoxPresenter(nullptr);
  }
  finished = true;
  watchdog.join();
  sweepFolder(folder.path(), written, options.verbose);
  g_input = nullptr;

  const MonkeyCounts& c = input.counts();
  std::printf(
      "qorin-monkey: %.0f s, seed %llu, %s game: %llu actions, %llu events, %llu frames (%.1f a second, longest gap "
      "%.2f s), %llu waits minimised, %d sessions, %llu resizes, %llu minimised, %llu exports and %llu pictures "
      "asked, %zu pictures and %zu exports written (%zu other files), %zu message boxes, %d faults\n",
      double(msSince()) / 1000.0, static_cast<unsigned long long>(options.seed), options.damaged ? "damaged" : "demo",
      static_cast<unsigned long long>(c.actions), static_cast<unsigned long long>(c.events),
      static_cast<unsigned long long>(c.frames), double(c.frames) * 1000.0 / double(std::max<int64_t>(1, msSince())),
      double(longestGap) / 1000.0, static_cast<unsigned long long>(c.waits), sessions,
      static_cast<unsigned long long>(c.resizes), static_cast<unsigned long long>(c.minimised),
      static_cast<unsigned long long>(c.exportsAsked), static_cast<unsigned long long>(c.picturesAsked), written.pictures, written.exports, written.other,
      messages.size(), faults);
  std::fflush(stdout);
  return faults ? 1 : 0;
}

}  // namespace
}  // namespace qorin::monkey

int main(int argc, char** argv) {
  using namespace qorin::monkey;
  CLI::App cli{"Drive the viewer's window with random input and report what breaks", "qorin-monkey"};
  Options options;
  double minutes = 0;
  std::string game = "demo";
  bool seeded = false;
  cli.add_option("--seconds", options.seconds, "how long to run (default 120)")->check(CLI::PositiveNumber);
  cli.add_option("--minutes", minutes, "how long to run, in minutes")->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "the seed of the input stream (default: a new one, printed)")
      ->each([&seeded](const std::string&) { seeded = true; });
  cli.add_option("--game", game, "demo (default) or damaged: a copy of the demo game with damaged files")
      ->check(CLI::IsMember({"demo", "damaged"}));
  cli.add_option("--hang-seconds", options.hangSeconds, "a gap between frames this long is a hang (default 10)")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--verbose", options.verbose, "print every action as it is taken, and every file the viewer wrote");
  CLI11_PARSE(cli, argc, argv);
  if (minutes > 0) options.seconds = minutes * 60;
  if (!seeded) {
    if (const char* pinned = std::getenv("QORIN_MONKEY_SEED"); pinned && *pinned)
      options.seed = std::strtoull(pinned, nullptr, 10);
    else
      options.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
  }
  options.damaged = game == "damaged";
  std::snprintf(g_replay, sizeof g_replay, "qorin-monkey: replay with: qorin-monkey --seed %llu --game %s --seconds %.0f\n",
                static_cast<unsigned long long>(options.seed), game.c_str(), options.seconds);
  std::printf("qorin-monkey: seed %llu, %s game, %.0f s\n", static_cast<unsigned long long>(options.seed), game.c_str(),
              options.seconds);
  std::fflush(stdout);
  installFaultReports();
  return run(options);
}
