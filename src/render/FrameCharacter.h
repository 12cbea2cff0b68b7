#pragma once
// The character side of a frame: making the character of a kind, and handing
// it the parameter block of its kind after the kind's own preparation.
#include <memory>

#include "chara/CQorinCharactor.h"
#include "render/FrameResources.h"

namespace qorin {

// A character of the kind (1 human, 2 demihuman, 3 monster, 4 weapon); null
// for any other value.
std::unique_ptr<CQorinCharactor> makeCharacter(int kind);

// Prepares the dialogs' block of the character's kind (derived ids and
// colours for a human, variant entries for the others) and calls
// setParameters with it. A human also has its face decal loaded into decal.
void passParameters(CQorinCharactor& character, FrameTexture& decal);

}  // namespace qorin
