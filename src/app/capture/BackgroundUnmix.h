#pragma once
// A picture with a transparent background is the opaque frame with alpha
// from the character's coverage. Where a pixel of the picture is only partly
// covered (its edge, once the frame is reduced to the picture's size), its
// colour is the character's mixed with the background's: observed =
// a C + (1 - a) B. Taking B out again, C = (observed - (1 - a) B) / a,
// leaves the character's own colour, so the picture composites over any
// background as the frame drawn on that background would look.
#include <cstdint>
#include <span>

namespace qorin::app {

// rgba: pixels of 8-bit RGBA, alpha the coverage; background 0x..RRGGBB (its
// top byte is ignored). Pixels of alpha 0 or 255 stay as they are.
void unmixBackground(std::span<uint8_t> rgba, uint32_t background);

}  // namespace qorin::app
