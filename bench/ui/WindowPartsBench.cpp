// The CPU cost the viewer's window adds to a frame: the animation panel (the
// demo human's loaded animations listed, filtered and drawn) and the status
// line (its facts gathered and drawn), in one Dear ImGui frame on a context
// without a window, as each idle turn draws them. The frame's own drawing is
// measured by bench/render.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

#include "app/shell/AnimationPanel.h"
#include "app/shell/StatusLine.h"
#include "app/shell/ViewerWindowParts.h"
#include "archive/GameArchive.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/HumanIds.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "resource/FileProblems.h"
#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"

namespace {

using namespace qorin;

// The demo game in memory and its first human, animations loaded.
struct DemoHuman {
  ProcessContext context;
  ContextScope bound{context};
  CQorinCharactorHuman human;
  DemoHuman() {
    auto files = std::make_shared<MemoryFileSystem>();
    setFileSystem(files);
    demo::DemoArchive archive;
    demo::buildDemoGame(archive);
    archive.writer.writeTo(*files, "/game/");
    resetGameArchive();
    setArchiveGameFolder("/game/");
    const demo::HumanLook look = demo::aldric();
    HumanParams block{};
    for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = look.customize[i];
    for (int slot = 0; slot < 10; ++slot)
      block.equipment[slot] = {look.equipment[slot].set, look.equipment[slot].variant, look.equipment[slot].stain};
    deriveHumanIds(block);
    human.setParameters(block);
    human.selectAnimation("cbnm_id0");
    // A long run's list of failed files, which the status line searches from the end.
    for (int i = 0; i < 200; ++i) noteFileProblem("chara/missing/file" + std::to_string(i) + ".tex", FileProblem::Missing);
  }
};

void BM_AnimationPanelAndStatusLine(benchmark::State& state) {
  DemoHuman demo;
  ImGuiContext* imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(640.0f, 480.0f);
  io.DeltaTime = 1.0f / 60.0f;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->AddFontDefault();
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  app::AnimationPanel panel;
  app::ViewerControls controls;
  CharacterChoice choice;
  choice.kind = kKindHuman;
  size_t names = 0;
  constexpr float kPanelHeight = 200.0f;  // the height the panel had before it grew with the window
  for (auto _ : state) {
    ImGui::NewFrame();
    panel.draw(controls, 320.0f, 56.0f, 320.0f, kPanelHeight, &demo.human);
    app::StatusFacts facts;
    facts.character = app::describeChoice(choice);
    facts.animation = "cbnm_id0";
    facts.triangles = 49440;
    facts.problems = fileProblems();
    app::drawStatusLineWindow(facts, 640.0f, 458.0f, 22.0f);
    ImGui::Render();
    names += ImGui::GetDrawData()->TotalVtxCount;
  }
  benchmark::DoNotOptimize(names);
  state.counters["animations"] = static_cast<double>(app::loadedAnimationNames(demo.human).size());
  ImGui::DestroyContext(imgui);
}
BENCHMARK(BM_AnimationPanelAndStatusLine)->Unit(benchmark::kMicrosecond);

}  // namespace
