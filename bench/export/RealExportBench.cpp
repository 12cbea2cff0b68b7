// Exporting the real-scale human (the game qorin-demo --scale real writes:
// thirteen models of 2048 x 2048 DXT5 maps on a 250-bone skeleton, every
// animation of 250 tracks) as the export command does after its frame: the
// document built and written to a .glb, with the materials baked (arg 1) or
// the game's maps (arg 0). The folder is QORIN_REAL_GAME (default real-game
// under the working folder); it is written first when it holds no game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/GameArchive.h"
#include "export/CharacterExport.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoScale.h"

namespace qorin {
namespace {

// The real scale's human, as qorin-demo --scale real names it.
HumanParams realScaleHuman() {
  const demo::HumanLook race = demo::mira(), outfit = demo::aldric();
  HumanParams block;
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = race.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {outfit.equipment[slot].set, outfit.equipment[slot].variant, outfit.equipment[slot].stain};
  return block;
}

CQorinCharactor* preparedHuman(FrameContext& frame, std::string& error) {
  const char* set = std::getenv("QORIN_REAL_GAME");
  const std::string folder = std::filesystem::absolute(set && *set ? set : "real-game").string() + "/";
  if (!std::filesystem::exists(folder + "game/qoringame.ver") &&
      !demo::writeDemoGame(folder, error, demo::DemoScale::real()))
    return nullptr;
  setArchiveGameFolder(folder);
  if (createDevice(nullptr) != 1) {
    error = "no headless device: " + deviceFailureReason();
    return nullptr;
  }
  static CharacterChoice choice;
  choice.kind = kKindHuman;
  choice.human = realScaleHuman();
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.time = 0.0f;
  renderFrame(frame, inputs);
  return frame.currentCharacter();
}

void BM_ExportRealHuman(benchmark::State& state) {
  static FrameContext frame;
  static std::string error;
  static CQorinCharactor* human = preparedHuman(frame, error);
  if (!human) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto colours = state.range(0) ? exporter::MaterialColours::Baked : exporter::MaterialColours::Raw;
  const std::string path = (std::filesystem::temp_directory_path() / "qorin-bench-export-real.glb").string();
  size_t animations = 0;
  for (auto _ : state) {
    const auto chosen = exporter::listAnimations(*human);
    gltf::Document document;
    if (!exporter::buildDocument(*human, chosen, document, error, colours) || !document.write(path, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    animations = chosen.size();
  }
  state.counters["glb_bytes"] = double(std::filesystem::file_size(path));
  state.counters["animations"] = double(animations);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ExportRealHuman)->ArgName("baked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qorin
