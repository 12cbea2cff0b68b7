// Exporting the thirteen-model demo human (race 701 with a tail in Aldric's
// outfit with every accessory) with all its animations: the glTF document
// built from the prepared character and its .glb bytes made, then the same
// written to a file as the export command does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "archive/GameArchive.h"
#include "export/CharacterExport.h"
#include "platform/core/FileSystem.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"

namespace qorin {
namespace {

HumanParams thirteenModelHuman() {
  const demo::HumanLook race = demo::mira(), outfit = demo::aldric();
  HumanParams block;
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = race.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {outfit.equipment[slot].set, outfit.equipment[slot].variant, outfit.equipment[slot].stain};
  return block;
}

// The demo game in memory, the device and one frame that builds the human.
CQorinCharactor* preparedHuman(FrameContext& frame, std::string& error) {
  auto files = std::make_shared<MemoryFileSystem>();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  archive.writer.writeTo(*files, "/game/");
  setFileSystem(files);
  setArchiveGameFolder("/game/");
  if (createDevice(nullptr) != 1) {
    error = "no headless device: " + deviceFailureReason();
    return nullptr;
  }
  static CharacterChoice choice;
  choice.kind = kKindHuman;
  choice.human = thirteenModelHuman();
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.time = 0.0f;
  renderFrame(frame, inputs);
  return frame.currentCharacter();
}

void BM_ExportHuman(benchmark::State& state) {
  static FrameContext frame;
  static std::string error;
  static CQorinCharactor* human = preparedHuman(frame, error);
  if (!human) {
    state.SkipWithError(error.c_str());
    return;
  }
  const bool toFile = state.range(0) != 0;
  const std::string path = (std::filesystem::temp_directory_path() / "qorin-bench-export.glb").string();
  size_t bytes = 0, animations = 0;
  for (auto _ : state) {
    const auto chosen = exporter::listAnimations(*human);
    gltf::Document document;
    if (!exporter::buildDocument(*human, chosen, document, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (toFile) {
      if (!document.write(path, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    } else {
      bytes = document.glbBytes().size();
      benchmark::DoNotOptimize(bytes);
    }
    animations = chosen.size();
  }
  if (toFile) bytes = std::filesystem::file_size(path);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  int models = 0;
  for (int slot = 0; slot < kModelSlotCount; ++slot) models += human->model(slot).hasData();
  state.counters["models"] = models;
  state.counters["animations"] = double(animations);
  state.counters["glb_bytes"] = double(bytes);
}
BENCHMARK(BM_ExportHuman)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorin
