/*
 * Chooses the frame's animation through a caller-supplied select function. The held number keys
 * are tried in table order, or a requested name is tried in their place, and the idle animations
 * are the fallback. The tables are function-local statics built on first use.
 */
#include "render/AnimationKeys.h"

#include "render/FrameInputs.h"

namespace qorin {

const std::array<AnimationKey, kAnimationKeyCount>& animationKeyTable() {
  static const std::array<AnimationKey, kAnimationKeyCount> table = {{
      {'1', "cbbm_id0"},
      {'2', "cbnm_id0"},
      {'3', "cbbm_atk1"},
      {'4', "cbnm_01f_lp0"},
      {'5', "cbbm_02f_lp0"},
      {'6', "cbbm_ded"},
      {'7', "cbbm_dedpose"},
      {'8', "cbem_dance05_2lp"},
      // Key 8 is asked a second time, so this one wins when both exist.
      {'8', "cbem_dance01_2lp"},
      {'9', "cbem_dance_pellimar_2lp"},
  }};
  return table;
}

const std::array<const char*, kIdleAnimationCount>& idleAnimations() {
  static const std::array<const char*, kIdleAnimationCount> names = {"cbnm_id0", "cbbm_id0", "cbbw_id0", "cbnw_id0"};
  return names;
}

// select is called for each held key in table order, so with 3 and 8 held it runs for 3 and then
// twice for 8. selected holds the last call's result.
bool chooseFrameAnimation(const SelectAnimation& select, uint32_t heldKeys, const char* requested) {
  bool selected = false;
  // A non-empty requested name replaces the keys entirely, and only the idle list can follow it.
  if (requested && *requested) {
    selected = select(requested);
  } else {
    for (const AnimationKey& key : animationKeyTable())
      if (heldKeys & animationKeyBit(key.virtualKey)) selected = select(key.name);
  }
  if (selected) return true;
  // The first idle name that select accepts ends the search, and if none is accepted the result is
  // false.
  for (const char* name : idleAnimations())
    if (select(name)) return true;
  return false;
}

}  // namespace qorin
