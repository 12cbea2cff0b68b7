// Picture bytes from values taken as 0 to 1 (read-back pixels, half float
// textures, the export's colour tables). The export fuzz target found a
// colour table half float that is not a number: converting it was undefined.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/math/UnitByte.h"

namespace qorin {
namespace {

TEST(UnitByte, ValuesAreCutAndRoundedAndNotANumberIsZero) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, uint8_t> cases[] = {{0.0f, 0},   {1.0f, 255}, {0.5f, 128},  {0.2f, 51}, {-3.0f, 0},
                                             {7.0f, 255}, {kInf, 255}, {-kInf, 0}, {kNan, 0}};
  for (const auto& [value, byte] : cases) EXPECT_EQ(unitToByte(value), byte) << value;
}

}  // namespace
}  // namespace qorin
