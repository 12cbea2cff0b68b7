#pragma once
// What the dialogs have chosen for the frame to show: the character kind
// (0 none yet, 1 human, 2 demihuman, 3 monster, 4 weapon) and the parameter
// block of each kind. The dialogs write them; the frame reads them on its
// next pass. Everything starts zeroed.
#include "chara/HumanParams.h"

namespace qorin::ui {

int& characterKind();
HumanParams& humanBlock();
DemihumanParams& demihumanBlock();
MonsterParams& monsterBlock();
MonsterParams& weaponBlock();

// Kind 0 and every block zeroed again.
void resetCharacterChoice();

}  // namespace qorin::ui
