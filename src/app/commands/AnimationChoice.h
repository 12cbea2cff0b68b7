#pragma once
// The animation a command's --anim names, among those the character has
// loaded: a name it has not loaded is an error that lists the ones it has,
// the same for `render` (a still, frames or a batch) and `export`.
#include <string>
#include <vector>

#include "export/CharacterExport.h"

namespace qorin::app {

// "the character has no animation named NAME; it has A, B, C" (or "it has
// none").
std::string unknownAnimation(const std::string& name, const std::vector<exporter::AnimationRef>& loaded);

// Whether the character has loaded an animation of that name; false with the
// message when not.
bool hasAnimation(const CQorinCharactor& character, const std::string& name, std::string& error);

}  // namespace qorin::app
