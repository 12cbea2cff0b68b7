#pragma once
// The demo game in memory, and a headless frame that shows its characters:
// each demo character is chosen into the frame's blocks as the selection
// dialogs would, the frame runs once at a given animation and time, and the
// back buffer comes back.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/render/FrameFixture.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {

using GameFiles = std::map<std::string, std::vector<uint8_t>>;

// The demo folder's files, the archive set up by `prepare` first (the covered
// parts keyed, models replaced).
inline GameFiles buildDemoFiles(const std::function<void(demo::DemoArchive&)>& prepare) {
  demo::DemoArchive archive;
  if (prepare) prepare(archive);
  demo::buildDemoGame(archive);
  return archive.writer.files();
}

// Every file of the demo folder, built once per test program.
inline const GameFiles& demoFiles() {
  static const GameFiles files = buildDemoFiles(nullptr);
  return files;
}

// The same with every part that lies under another layer in the key colour.
inline const GameFiles& keyedDemoFiles() {
  static const GameFiles files = buildDemoFiles([](demo::DemoArchive& a) { a.keyed = true; });
  return files;
}

enum class Demo { Aldric, Mira, Bird, Blob, Sword };
inline const char* demoName(Demo d) {
  switch (d) {
    case Demo::Aldric: return "aldric";
    case Demo::Mira: return "mira";
    case Demo::Bird: return "bird";
    case Demo::Blob: return "blob";
    case Demo::Sword: return "sword";
  }
  return "";
}

inline void chooseHuman(HumanParams& block, const demo::HumanLook& look) {
  block = HumanParams{};
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = look.customize[i];
  for (int slot = 0; slot < 10; ++slot)
    block.equipment[slot] = {look.equipment[slot].set, look.equipment[slot].variant, look.equipment[slot].stain};
}

class DemoFrame : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    useFiles(demoFiles());
  }

  // Another build of the demo folder in place of the first (before any frame).
  void useFiles(const GameFiles& game) {
    for (const auto& [path, bytes] : game) files->put(std::string(kGameFolder) + path, bytes);
    resetGameArchive();
    setArchiveGameFolder(kGameFolder);
  }

  float cameraYaw = 0;  // radians about the character

  // Puts a demo character in the frame's blocks; returns its kind.
  CharacterKind choose(Demo d, int stain = -1) {
    switch (d) {
      case Demo::Aldric:
      case Demo::Mira: {
        demo::HumanLook look = d == Demo::Aldric ? demo::aldric() : demo::mira();
        if (stain >= 0) look.equipment[1].stain = static_cast<uint8_t>(stain);
        chooseHuman(choice.human, look);
        return kKindHuman;
      }
      case Demo::Bird: {
        DemihumanParams& b = choice.demihuman;
        b = DemihumanParams{};
        b.demihumanId = demo::kDemihumanId;
        for (int slot = 0; slot < 5; ++slot)
          b.equipment[slot] = {demo::kDemihumanSet, 1, static_cast<uint8_t>(slot == 1 && stain >= 0 ? stain : 0)};
        return kKindDemihuman;
      }
      case Demo::Blob: {
        MonsterParams& m = choice.monster;
        m = MonsterParams{};
        m.modelId = demo::kMonsterId;
        m.bodyId = demo::kMonsterBody;
        m.variant = 1;
        m.stain = static_cast<uint8_t>(stain >= 0 ? stain : 0);
        return kKindMonster;
      }
      case Demo::Sword: {
        MonsterParams& w = choice.weapon;
        w = MonsterParams{};
        w.modelId = demo::kWeaponId;
        w.bodyId = demo::kWeaponBody;
        w.variant = 1;
        w.stain = static_cast<uint8_t>(stain >= 0 ? stain : 0);
        return kKindWeapon;
      }
    }
    return kKindNone;
  }

  // One frame of the character at `time` into `animation` ("" for the idle
  // fallbacks), or of its reference pose.
  gfx::PixelImage render(Demo d, const std::string& animation, float time, int stain = -1, bool referencePose = false) {
    CharacterKind kind = choose(d, stain);
    show(kind);
    inputs.animation = animation;
    inputs.time = time;
    inputs.pose.referencePose = referencePose;
    camera().distance = 2.2f;
    camera().yaw = cameraYaw;
    renderFrame();
    return backBuffer();
  }
};

}  // namespace qorin::test
