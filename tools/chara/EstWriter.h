#pragma once
// Skeleton templates (".est"): a count, the keys (race code << 16) + part id,
// then the skeleton numbers.
#include <cstdint>
#include <vector>

namespace qorin::tools {

struct EstEntry {
  uint16_t raceCode = 0;
  uint16_t partId = 0;
  uint16_t skeleton = 0;
};

std::vector<uint8_t> makeEst(const std::vector<EstEntry>& entries);

}  // namespace qorin::tools
