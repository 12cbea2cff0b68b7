#pragma once
// What the frame keeps between frames: the character it shows, the parameter
// blocks the dialogs edit and it hands to that character, and the animation
// clock. Process-wide, one of each; resettable for tests.
#include <memory>
#include <string>

#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"

namespace qorin {

// One block per kind; the weapon uses the monster's layout.
struct CharacterBlocks {
  HumanParams human;
  DemihumanParams demihuman;
  MonsterParams monster;
  MonsterParams weapon;
};

// The blocks the dialogs write and the frame passes on every frame.
CharacterBlocks& characterBlocks();

// The character the frame owns; null until a frame made one.
CQorinCharactor* currentCharacter();
std::unique_ptr<CQorinCharactor>& currentCharacterSlot();

// Seconds into the current animation; advances by 1/60 per drawn frame.
float& animationTime();

// An animation asked for by name in place of the keyboard (the headless
// `render` command); empty to use the keys.
std::string& requestedAnimation();

// Destroys the character, zeroes the blocks and the clock, forgets the request.
void resetFrameState();

}  // namespace qorin
