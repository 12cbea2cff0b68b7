#pragma once
// Writes ".pap" animation files: the header, the table of named entries and a
// tagfile block whose container holds one spline-compressed animation and
// one binding per entry.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/HavokObjects.h"

namespace qorin::tools {
class ArchiveWriter;

struct AnimationFile {
  uint16_t header4 = 0x0201;
  uint16_t header6 = 0;
  uint16_t skeletonId = 0;
  uint16_t skeletonType = 0;
  struct Entry {
    std::string name;  // at most 32 bytes (a name of exactly 32 has no zero byte)
    uint32_t extra[2] = {0, 0};
    const hkaSplineCompressedAnimation* animation = nullptr;
    const hkaAnimationBinding* binding = nullptr;
  };
  std::vector<Entry> entries;
  // Entries the header counts beyond the container's (a short container).
  uint16_t extraHeaderEntries = 0;
};

std::vector<uint8_t> writeAnimationFile(const AnimationFile& file);
void addAnimationFile(ArchiveWriter& archive, const std::string& path, const AnimationFile& file);

// A binding of tracks to bones for writers and tests.
void bindTracks(hkaAnimationBinding& binding, const std::vector<int32_t>& trackToBone);

}  // namespace qorin::tools
