#pragma once
// The dialogs' choice of what the frame shows: the kind and the parameter
// block of each kind. The dialogs write it; the viewer hands it to the frame,
// which reads it on its next pass. Everything starts zeroed.
#include <cstdint>
#include <string>

#include "chara/CharacterChoice.h"

namespace qorin::ui {

CharacterChoice& characterChoice();
CharacterKind& characterKind();
HumanParams& humanBlock();
DemihumanParams& demihumanBlock();
MonsterParams& monsterBlock();
MonsterParams& weaponBlock();

// The name of the entry last chosen in Select Model (as its list shows it)
// and how many choices were made there, so that whoever shows the character
// can tell a choice by name from an edit in another dialog.
struct ChosenName {
  std::string text;
  int kind = 0;  // the kind the choice gave
  uint32_t choices = 0;
};
ChosenName& chosenName();

}  // namespace qorin::ui
