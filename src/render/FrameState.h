#pragma once
// What the frame keeps between frames: the character it shows and the
// animation clock. Process-wide, one of each; resettable for tests. (The
// parameter blocks and the wanted kind are the dialogs' choice.)
#include <memory>
#include <string>

#include "chara/CQorinCharactor.h"

namespace qorin {

// The character the frame owns; null until a frame made one.
CQorinCharactor* currentCharacter();
std::unique_ptr<CQorinCharactor>& currentCharacterSlot();

// Seconds into the current animation; advances by 1/60 per drawn frame.
float& animationTime();

// An animation asked for by name in place of the keyboard (the headless
// `render` command); empty to use the keys.
std::string& requestedAnimation();

// Destroys the character, zeroes the clock, forgets the request.
void resetFrameState();

}  // namespace qorin
