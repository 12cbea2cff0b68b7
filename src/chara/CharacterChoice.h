#pragma once
// What is chosen to be shown: the character kind and the parameter block of
// each kind. The dialogs edit one; the commands and the batch make their own
// (choiceFromSheetRow); the frame prepares the block of the chosen kind in
// place and hands it to the character.
#include "chara/CharacterKind.h"
#include "chara/HumanParams.h"

namespace qorin {

struct CharacterChoice {
  CharacterKind kind = kKindNone;
  HumanParams human{};
  DemihumanParams demihuman{};
  MonsterParams monster{};
  MonsterParams weapon{};
};

}  // namespace qorin
