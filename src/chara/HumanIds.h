#pragma once
// Turns the customize bytes and equipment of a human block into the ids every
// path is built from: race code, hair, face, tail, model race per piece and
// the variant entries.
#include "chara/HumanParams.h"

namespace qorin {

// Clamps the customize bytes to values that name existing parts.
void clampCustomize(HumanParams& block);
// The race code of tribe, body type, sex (and race, tail byte for the race
// variant flag) of an already clamped block.
int humanRaceCode(const HumanParams& block);
int humanFaceId(const HumanParams& block);
int humanTailId(const HumanParams& block);

// Normalises the block and fills its derived fields in place: clamps, race
// code, hair, face and tail ids, model races (race tables) and variant entries
// (variant files).
void deriveHumanIds(HumanParams& block);

}  // namespace qorin
