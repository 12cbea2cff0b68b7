// Frames of the viewer on a headless device: a human of the demo game wearing
// all ten pieces with hair, face and tail (thirteen models, skeletons and an
// animation), the frame's CPU time split into its parts, with the per-frame
// textures and the normal target made every frame and reused when unchanged.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"

namespace qorin {
namespace {

// Race 701 (a tail) in Aldric's outfit with every accessory.
HumanParams thirteenModelHuman() {
  const demo::HumanLook race = demo::mira(), outfit = demo::aldric();
  HumanParams block;
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = race.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {outfit.equipment[slot].set, outfit.equipment[slot].variant, outfit.equipment[slot].stain};
  return block;
}

// The demo game in memory and the viewer's device, made once; the frame's
// inputs show the human.
bool prepareViewer(CharacterChoice& choice, FrameInputs& inputs, std::string& error) {
  choice.kind = kKindHuman;
  choice.human = thirteenModelHuman();
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.camera.distance = 3.0f;
  static bool ready = false;
  if (ready) return true;
  auto files = std::make_shared<MemoryFileSystem>();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  archive.writer.writeTo(*files, "/game/");
  setFileSystem(files);
  setArchiveGameFolder("/game/");
  if (createDevice(nullptr) != 1) {
    error = "no headless device: " + deviceFailureReason();
    return false;
  }
  ready = true;
  return true;
}

int loadedModels(const FrameContext& frame) {
  int n = 0;
  if (CQorinCharactor* c = frame.currentCharacter())
    for (int slot = 0; slot < kModelSlotCount; ++slot) n += c->model(slot).hasData();
  return n;
}

void BM_HumanFrame(benchmark::State& state) {
  std::string error;
  CharacterChoice choice;
  FrameInputs inputs;
  if (!prepareViewer(choice, inputs, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  FrameContext frame;
  frame.resources().setReuse(state.range(0) != 0);
  renderFrame(frame, inputs);  // builds the character once
  FrameTimings total;
  for (auto _ : state) {
    const FrameTimings t = renderFrame(frame, inputs).timings;
    total.prepareNs += t.prepareNs;
    total.poseNs += t.poseNs;
    total.drawNs += t.drawNs;
    total.presentNs += t.presentNs;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["prepare_ms"] = total.prepareNs / frames / 1e6;
  state.counters["pose_ms"] = total.poseNs / frames / 1e6;
  state.counters["draw_ms"] = total.drawNs / frames / 1e6;
  state.counters["present_ms"] = total.presentNs / frames / 1e6;
  state.counters["models"] = loadedModels(frame);
  state.counters["animated"] = frame.currentCharacter() && frame.currentCharacter()->currentAnimation() ? 1 : 0;
  state.SetLabel(state.range(0) ? "reuse unchanged textures and target" : "make them every frame");
}
BENCHMARK(BM_HumanFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qorin
