#pragma once
// Turning a row of the game's sheets into the character to show. The rows of
// four sheets choose a character ("ENpcBase", "BNpcBase", "Mount",
// "Companion"), each through a "ModelChara" row and, for humans and
// demihumans, customize bytes and equipment from further sheets.
//
// applySheetRow fills the given choice's blocks as the selection dialog does
// (a cell that cannot be read leaves its target as it was) and returns the
// kind the row chooses, 0 for none; the choice's kind is left to the caller.
// choiceFromSheetRow is the same on a copy: the choice the row makes, or
// nothing when it makes none.
#include <cstdint>
#include <optional>

#include "chara/CharacterChoice.h"

namespace qorin {

enum class SelectionSheet { ENpcBase, BNpcBase, Mount, Companion };

// The sheet's name as the game has it ("ENpcBase"...).
const char* selectionSheetName(SelectionSheet sheet);

// "ModelChara" row m: the kind is its column 0; kinds 2, 3 and 4 fill the
// demihuman, monster or weapon block. A row that cannot be read gives 0.
int applyModelCharaRow(uint32_t modelCharaRow, CharacterChoice& choice);
int applySheetRow(SelectionSheet sheet, uint32_t row, CharacterChoice& choice);

std::optional<CharacterChoice> choiceFromSheetRow(SelectionSheet sheet, uint32_t row,
                                                  const CharacterChoice& start = {});

}  // namespace qorin
