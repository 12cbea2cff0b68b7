#pragma once
// What is chosen to be shown: the character kind (0 none yet, 1 human,
// 2 demihuman, 3 monster, 4 weapon) and the parameter block of each kind. The
// dialogs edit one; the commands fill their own; the frame prepares the block
// of the chosen kind in place and hands it to the character.
#include "chara/HumanParams.h"

namespace qorin {

struct CharacterChoice {
  int kind = 0;
  HumanParams human{};
  DemihumanParams demihuman{};
  MonsterParams monster{};
  MonsterParams weapon{};
};

}  // namespace qorin
