#pragma once
// Which animation the frame plays: the number keys held down, queried in the
// table's order (a later hit replaces an earlier one, key 8 is asked twice),
// then, when none gave an animation, the idle animations in their order.
#include <array>
#include <cstdint>
#include <functional>

namespace qorin {

struct AnimationKey {
  int virtualKey;    // '1' to '9'
  const char* name;  // the animation it asks for
};

constexpr int kAnimationKeyCount = 10;
const std::array<AnimationKey, kAnimationKeyCount>& animationKeyTable();

constexpr int kIdleAnimationCount = 4;
const std::array<const char*, kIdleAnimationCount>& idleAnimations();

// select makes the named animation current and says whether it exists (the
// character's selectAnimation). heldKeys has bit (key - '0') set for each
// animation key held down; requested, when not empty, takes the place of the
// keys. Returns whether an animation ended up selected.
using SelectAnimation = std::function<bool(const char* name)>;
bool chooseFrameAnimation(const SelectAnimation& select, uint32_t heldKeys, const char* requested = nullptr);

}  // namespace qorin
