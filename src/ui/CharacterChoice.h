#pragma once
// The dialogs' choice of what the frame shows: the kind and the parameter
// block of each kind. The dialogs write it; the viewer hands it to the frame,
// which reads it on its next pass. Everything starts zeroed.
#include "chara/CharacterChoice.h"

namespace qorin::ui {

CharacterChoice& characterChoice();
CharacterKind& characterKind();
HumanParams& humanBlock();
DemihumanParams& demihumanBlock();
MonsterParams& monsterBlock();
MonsterParams& weaponBlock();

}  // namespace qorin::ui
