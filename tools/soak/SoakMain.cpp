// qorin-soak [--switches N] [--frames F] [--game DIR]: one headless process
// switches characters N times through every kind and every selection
// dialog's apply path, drawing F frames each, and prints after each switch
// the device's live objects and the resident memory. Once every way has been
// taken twice (the shader packages and their programs are cached by then), the
// objects after each switch must equal those of the same way's earlier
// switches; the resident memory may grow at most 5 MB after switch 100.
// Exit 0 when both hold, 1 when not, 2 when nothing could run.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "tools/demo/DemoContent.h"
#include "tools/soak/SoakSteps.h"

namespace qorin::soak {
namespace {

constexpr long kRssGrowthLimitKb = 5 * 1024;
constexpr int kRssFromSwitch = 100;

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string describe(const gfx::LiveObjectCounts& c) {
  char text[160];
  std::snprintf(text, sizeof text, "textures=%llu buffers=%llu declarations=%llu shaders=%llu programs=%llu surfaces=%llu",
                static_cast<unsigned long long>(c.textures), static_cast<unsigned long long>(c.buffers),
                static_cast<unsigned long long>(c.declarations), static_cast<unsigned long long>(c.shaders),
                static_cast<unsigned long long>(c.programs), static_cast<unsigned long long>(c.surfaces));
  return text;
}

bool useGame(const std::string& folder) {
  if (!folder.empty()) {
    setArchiveGameFolder(folder.back() == '/' ? folder : folder + "/");
    return true;
  }
  // The demo game in memory: nothing on disk, nothing left behind.
  auto files = std::make_shared<MemoryFileSystem>();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  archive.writer.writeTo(*files, "/game/");
  setFileSystem(files);
  setArchiveGameFolder("/game/");
  return true;
}

int run(int switches, int frames, const std::string& game) {
  useGame(game);
  if (createDevice(nullptr) != 1) {
    std::fprintf(stderr, "qorin-soak: no device can be made: %s\n", deviceFailureReason().c_str());
    return 2;
  }
  gfx::Device* device = renderDevice();
  const std::vector<SoakStep>& steps = soakSteps();
  FrameContext frame;
  CharacterChoice choice;
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.camera.distance = 3.0f;
  inputs.viewWidth = inputs.viewHeight = 256;

  std::map<size_t, gfx::LiveObjectCounts> steady;  // by step, from its second round on
  long rssAtMark = 0;
  bool objectsHeld = true;
  int firstChange = 0;
  for (int s = 1; s <= switches; ++s) {
    const size_t index = size_t(s - 1) % steps.size();
    const SoakStep& step = steps[index];
    choice = CharacterChoice{};
    if (!step.apply(choice)) {
      std::fprintf(stderr, "qorin-soak: %s chooses no character in this game\n", step.name.c_str());
      return 2;
    }
    for (int f = 0; f < frames; ++f) renderFrame(frame, inputs);
    const gfx::LiveObjectCounts live = device->liveObjects();
    const long rss = residentKb();
    if (s == kRssFromSwitch) rssAtMark = rss;
    const bool warm = size_t(s) > 2 * steps.size();
    const char* verdict = "";
    if (warm) {
      auto [it, first] = steady.try_emplace(index, live);
      if (!first && !(it->second == live)) {
        verdict = " CHANGED";
        if (objectsHeld) firstChange = s;
        objectsHeld = false;
      }
    }
    std::printf("switch %d %s: %s rss_kb=%ld%s\n", s, step.name.c_str(), describe(live).c_str(), rss, verdict);
    std::fflush(stdout);
  }
  frame.release();
  releaseDevice();

  const long growth = switches >= kRssFromSwitch ? residentKb() - rssAtMark : 0;
  const bool rssHeld = growth <= kRssGrowthLimitKb;
  std::printf("soak: %d switches of %d frames; objects %s; resident memory after switch %d grew %ld KB (limit %ld KB)\n",
              switches, frames, objectsHeld ? "steady" : ("changed first at switch " + std::to_string(firstChange)).c_str(),
              kRssFromSwitch, growth, kRssGrowthLimitKb);
  return objectsHeld && rssHeld ? 0 : 1;
}

}  // namespace
}  // namespace qorin::soak

int main(int argc, char** argv) {
  CLI::App cli{"Switch characters many times in one headless process and watch for leaks", "qorin-soak"};
  int switches = 1000, frames = 20;
  std::string game;
  cli.add_option("--switches", switches, "character switches (default 1000)")->check(CLI::Range(1, 1000000));
  cli.add_option("--frames", frames, "frames drawn after each switch (default 20)")->check(CLI::Range(1, 10000));
  cli.add_option("--game", game, "a game folder (default: the demo game, built in memory)");
  CLI11_PARSE(cli, argc, argv);
  qorin::ProcessContext context;
  qorin::ContextScope bound(context);
  return qorin::soak::run(switches, frames, game);
}
