/*
 * Accessors for the character choice and chosen name held in the current process context. Each
 * block accessor returns a reference into that one CharacterChoice, so a write through any of them
 * reaches what the frame reads.
 */
#include "ui/CharacterChoice.h"

#include "platform/core/ProcessContext.h"

namespace qorin::ui {

CharacterChoice& characterChoice() { return currentContext().get<CharacterChoice>(); }

CharacterKind& characterKind() { return characterChoice().kind; }
HumanParams& humanBlock() { return characterChoice().human; }
DemihumanParams& demihumanBlock() { return characterChoice().demihuman; }
MonsterParams& monsterBlock() { return characterChoice().monster; }
MonsterParams& weaponBlock() { return characterChoice().weapon; }

ChosenName& chosenName() { return currentContext().get<ChosenName>(); }

}  // namespace qorin::ui
