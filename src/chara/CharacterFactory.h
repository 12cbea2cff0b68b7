#pragma once
// Making the character of a kind, as the frame does when the wanted kind
// changes.
#include <memory>

#include "chara/CQorinCharactor.h"

namespace qorin {

// A new, empty character of kind 1 to 4; null for any other kind.
std::unique_ptr<CQorinCharactor> createCharacter(int kind);

}  // namespace qorin
