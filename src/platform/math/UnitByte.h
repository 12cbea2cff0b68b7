#pragma once
// A value taken as 0 to 1 as a byte of a picture (read-back pixels, half
// float textures, colour tables): cut to 0..1 and rounded;
// a value that is not a number (a game file's half float may be one) is 0.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorin {

inline uint8_t unitToByte(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace qorin
