#pragma once
// The character side of a frame: handing the character the parameter block
// of its kind after the kind's own preparation.
#include "chara/CQorinCharactor.h"
#include "chara/CharacterChoice.h"
#include "render/FrameResources.h"

namespace qorin {

// Prepares the choice's block of the character's kind (derived ids and
// colours for a human, variant entries for the others) and calls
// setParameters with it. A human also has its face decal loaded.
void passParameters(CQorinCharactor& character, CharacterChoice& choice, FrameResources& resources);

}  // namespace qorin
