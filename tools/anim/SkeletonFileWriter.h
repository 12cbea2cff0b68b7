#pragma once
// Writes ".sklb" skeleton files: the header in either layout (the "0031" one
// or the older one with 16-bit offsets) and a tagfile block holding an
// animation container with the skeleton, plus named skeleton mappers.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/HavokObjects.h"
#include "tools/anim/HavokObjectWriter.h"

namespace qorin::tools {
class ArchiveWriter;

struct SkeletonFile {
  bool layout0031 = true;
  uint32_t version = 0;  // the older layout's word at offset 4 (never "0031")
  uint32_t skeletonKey = 0;
  uint32_t mappedKeys[4] = {0, 0, 0, 0};
  const hkaSkeleton* skeleton = nullptr;  // none: a container without skeletons
  Presence skeletonPresence;
  struct Mapper {
    std::string name;  // read by the viewer as the mapper's slot number
    const hkaSkeletonMapper* mapper = nullptr;
  };
  std::vector<Mapper> mappers;
  bool withContainer = true;
};

std::vector<uint8_t> writeSkeletonFile(const SkeletonFile& file);
void addSkeletonFile(ArchiveWriter& archive, const std::string& path, const SkeletonFile& file);

}  // namespace qorin::tools
