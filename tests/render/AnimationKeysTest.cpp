// Which animation the frame asks for: keys in table order (a later hit
// replaces an earlier one), then the idle animations.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/AnimationKeys.h"
#include "render/FrameInputs.h"

namespace qorin {
namespace {

// Behaves as a character's selectAnimation: the name becomes current when the
// character has it, otherwise nothing is current.
struct AnimationSet {
  // The animations the character has; select looks names up here.
  std::set<std::string> names;
  // Every name queried, hits and misses alike, in order, so a test can check the exact sequence of
  // queries.
  std::vector<std::string> asked;
  std::string current;
  bool select(const char* name) {
    asked.emplace_back(name);
    // A miss clears current, so a later miss replaces an earlier hit just as a real character's
    // selection would.
    current = names.count(name) ? name : "";
    return !current.empty();
  }
  // The lambda captures this, so the set must outlive every use of the returned selector.
  SelectAnimation selector() {
    return [this](const char* name) { return select(name); };
  }
};

// ORs each key's bit into one mask; an empty set gives 0, meaning no key is held.
uint32_t held(const std::set<int>& keys) {
  uint32_t bits = 0;
  for (int key : keys) bits |= animationKeyBit(key);
  return bits;
}

// Nine keys give ten queries, one per key and two for key 8; the last hit, key 9's dance, stays
// current and no idle is asked.
TEST(AnimationKeysTest, EveryKeyHeldIsAskedInTableOrderWithKeyEightTwice) {
  AnimationSet set;
  set.names = {"cbbm_id0", "cbnm_id0", "cbem_dance_pellimar_2lp"};
  EXPECT_TRUE(chooseFrameAnimation(set.selector(), held({'1', '2', '3', '4', '5', '6', '7', '8', '9'})));
  const std::vector<std::string> expected = {"cbbm_id0",         "cbnm_id0",         "cbbm_atk1",       "cbnm_01f_lp0",
                                             "cbbm_02f_lp0",     "cbbm_ded",         "cbbm_dedpose",    "cbem_dance05_2lp",
                                             "cbem_dance01_2lp", "cbem_dance_pellimar_2lp"};
  EXPECT_EQ(set.asked, expected);
  EXPECT_EQ(set.current, "cbem_dance_pellimar_2lp");
}

// One row of the table: held keys, the animations the character has, a requested name ("" for
// none), and the expected outcome and queries.
struct KeyCase {
  const char* label;
  std::set<int> keys;
  std::set<std::string> names;
  std::string requested;
  std::string current;          // what is current afterwards ("" none)
  std::vector<std::string> asked;
};

TEST(AnimationKeysTest, KeysAndIdleFallbacks) {
  // The "nothing at all" row fixes the idle order: cbnm_id0, cbbm_id0, cbbw_id0, cbnw_id0,
  // stopping at the first that exists.
  const KeyCase cases[] = {
      {"key 8 takes the second dance", {'8'}, {"cbem_dance05_2lp", "cbem_dance01_2lp", "cbnm_id0"}, "",
       "cbem_dance01_2lp", {"cbem_dance05_2lp", "cbem_dance01_2lp"}},
      // The second query finds nothing, which replaces the first hit: idle.
      {"key 8 without the second dance idles", {'8'}, {"cbem_dance05_2lp", "cbnm_id0"}, "", "cbnm_id0",
       {"cbem_dance05_2lp", "cbem_dance01_2lp", "cbnm_id0"}},
      {"keys 1 and 2: the later wins", {'1', '2'}, {"cbbm_id0", "cbnm_id0"}, "", "cbnm_id0", {"cbbm_id0", "cbnm_id0"}},
      {"no key: first idle that exists", {}, {"cbbw_id0", "cbnw_id0"}, "", "cbbw_id0",
       {"cbnm_id0", "cbbm_id0", "cbbw_id0"}},
      {"key of a missing animation idles", {'3'}, {"cbbm_id0"}, "", "cbbm_id0", {"cbbm_atk1", "cbnm_id0", "cbbm_id0"}},
      {"nothing at all", {}, {}, "", "", {"cbnm_id0", "cbbm_id0", "cbbw_id0", "cbnw_id0"}},
      {"a requested name replaces the keys", {'1'}, {"cbbm_id0", "walk"}, "walk", "walk", {"walk"}},
      {"a missing requested name idles", {'1'}, {"cbbm_id0"}, "walk", "cbbm_id0", {"walk", "cbnm_id0", "cbbm_id0"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    AnimationSet set;
    set.names = c.names;
    // The result is true exactly when some animation ended up current.
    EXPECT_EQ(chooseFrameAnimation(set.selector(), held(c.keys), c.requested.c_str()), !c.current.empty());
    EXPECT_EQ(set.current, c.current);
    EXPECT_EQ(set.asked, c.asked);
  }
}

}  // namespace
}  // namespace qorin
