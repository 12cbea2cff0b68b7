/*
 * Takes a known background colour back out of partly covered RGBA pixels in place, in integer
 * arithmetic.
 */
#include "app/capture/BackgroundUnmix.h"

#include <algorithm>

namespace qorin::app {

void unmixBackground(std::span<uint8_t> rgba, uint32_t background) {
  const int b[3] = {int(background >> 16 & 0xFF), int(background >> 8 & 0xFF), int(background & 0xFF)};
  for (size_t p = 0; p + 3 < rgba.size(); p += 4) {
    const int a = rgba[p + 3];
    if (a == 0 || a == 255) continue;
    // In units of 1/255: C = (255 observed - (255 - a) B) / a, rounded.
    for (int c = 0; c < 3; ++c) {
      const int numerator = 255 * int(rgba[p + c]) - (255 - a) * b[c];
      // Rounds to nearest, halves away from zero. Example: a = 128, observed 200, B = 255 gives
      // (18615 + 64) / 128 = 145.
      const int value = numerator >= 0 ? (numerator + a / 2) / a : -((-numerator + a / 2) / a);
      rgba[p + c] = uint8_t(std::clamp(value, 0, 255));
    }
  }
}

}  // namespace qorin::app
