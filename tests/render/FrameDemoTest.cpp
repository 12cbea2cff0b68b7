// The frame on the demo game's dressed human, whose animation files carry the
// names the key table asks for: the keys choose through the real character.
#include "FrameFixture.h"
#include "anim/CQorinAnimation.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

HumanParams aldric() {
  const demo::HumanLook look = demo::aldric();
  HumanParams block;
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = look.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {look.equipment[slot].set, look.equipment[slot].variant, look.equipment[slot].stain};
  return block;
}

std::string currentName(const CQorinCharactor* c) {
  if (!c || !c->currentAnimation()) return "";
  char name[kAnimationNameBytes + 1] = {};
  uint32_t extra[2];
  c->currentAnimation()->getAnimationInfo(c->currentAnimationIndex(), name, extra);
  return name;
}

TEST_F(FrameTest, KeysChooseTheDemoHumansAnimations) {
  QORIN_REQUIRE_FRAME_DEVICE();
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  useFolder(archive.writer);
  choice.human = aldric();
  show(kKindHuman);

  struct Step {
    std::set<int> keys;
    const char* expected;
  };
  const Step steps[] = {
      {{}, "cbnm_id0"},
      {{'8'}, "cbem_dance01_2lp"},  // key 8's second query wins
      {{'1', '2'}, "cbnm_id0"},     // the later key wins
      {{'3'}, "cbbm_atk1"},
      {{'9'}, "cbem_dance_pellimar_2lp"},
      {{}, "cbnm_id0"},  // released: back to idle
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.expected);
    inputs.heldAnimationKeys = 0;
    for (int key : step.keys) inputs.heldAnimationKeys |= animationKeyBit(key);
    renderFrame();
    EXPECT_EQ(currentName(currentCharacter()), step.expected);
  }
  // Past the end of the 2.4 s idle the time wraps to its start.
  inputs.time = 2.39f;
  renderFrame();
  EXPECT_NEAR(animationTime(), 2.39f + 1.0f / 60, 1e-5);
  renderFrame();
  EXPECT_NEAR(animationTime(), 2.39f + 2.0f / 60 - 2.4f, 1e-4);
}

}  // namespace
}  // namespace qorin::test
