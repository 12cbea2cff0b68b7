// The many small files of a real install that no character uses: spread
// over several categories and folders, most of them small, some larger.
#include <vector>

#include "tools/demo/DemoContent.h"

namespace qorin::demo {

void addFillerFiles(DemoArchive& archive, uint32_t count) {
  const char* const categories[] = {"common/", "bgcommon/", "bg/", "cut/", "ui/", "sound/", "vfx/", "music/", "game_script/"};
  constexpr uint32_t kCategories = sizeof(categories) / sizeof(categories[0]);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    // One file in fifty is a few kilobytes; the rest are tens of bytes.
    const uint32_t size = i % 50 == 0 ? 2048 + (i * 2654435761u) % 6144 : 24 + (i * 7919u) % 232;
    bytes.resize(size);
    uint32_t h = i * 2246822519u + 374761393u;
    for (uint32_t b = 0; b < size; ++b) {
      // Repetitive enough to compress as real data does, never the same twice.
      h = (b % 16 == 0) ? h * 1664525u + 1013904223u : h;
      bytes[b] = static_cast<uint8_t>((h >> ((b % 4) * 8)) ^ (b / 16));
    }
    archive.standard(format("%sfiller/f%03u/file%06u.dat", categories[i % kCategories], (i / kCategories) % 997, i), bytes);
  }
}

}  // namespace qorin::demo
