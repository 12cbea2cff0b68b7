#pragma once
// The font of the dialogs' Japanese labels, found through fontconfig: IPA
// Mincho, the nearest free face to the original's Mincho, when installed;
// otherwise another Mincho or any face that has every label's characters.
#include <optional>

#include "platform/ui/FontLookup.h"

namespace qorin::app {

// Families asked for by name, in order of preference.
extern const char* const kUiFontFamilies[4];
// What the user is told when no face will do: the labels then show as boxes.
extern const char* const kNoUiFontMessage;

std::optional<gui::FontFile> findUiFont();

}  // namespace qorin::app
