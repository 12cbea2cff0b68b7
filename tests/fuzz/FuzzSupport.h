#pragma once
// Shared pieces of the fuzz targets: the archive served from memory, and seed
// corpora written by our writers (each target writes its own seeds when run
// with QORIN_WRITE_SEEDS=DIR in its environment, see tools/fuzz).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::fuzz {

// Serves one archive category from memory: index and dat bytes under /g/.
void serveArchive(uint32_t category, const std::vector<uint8_t>& index, const std::vector<uint8_t>& dat);

// Splits fuzz input into n parts at 32-bit length prefixes (last part takes the rest).
std::vector<std::vector<uint8_t>> splitInput(const uint8_t* data, size_t size, int parts);
// The inverse, for writing seeds.
std::vector<uint8_t> joinParts(const std::vector<std::vector<uint8_t>>& parts);

void writeSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes);

// When QORIN_WRITE_SEEDS names a folder, has writeSeeds write the target's
// seeds there and ends the program; otherwise returns.
void writeSeedsWhenAsked(void (*writeSeeds)(const char* folder));

}  // namespace qorin::fuzz
