#include "tools/anim/SkeletonFileWriter.h"

#include <cstring>

#include "anim/CQorinSkeleton.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::tools {

namespace {

void putU32(std::vector<uint8_t>& d, size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); }
void putU16(std::vector<uint8_t>& d, size_t at, uint16_t v) { std::memcpy(d.data() + at, &v, 2); }

}  // namespace

std::vector<uint8_t> writeSkeletonFile(const SkeletonFile& file) {
  HavokBlockBuilder block;
  const int32_t containerIndex = 2;
  const int32_t skeletonIndex = file.skeleton ? 3 : 0;
  if (file.withContainer) {
    block.addVariant("Merged Animation Container", "hkaAnimationContainer", containerIndex);
    block.add([&](TagfileWriter& w) {
      hkaAnimationContainer container;
      if (skeletonIndex) container.skeletons.push_back(skeletonIndex);
      writeAnimationContainer(w, container);
    });
    if (file.skeleton) block.add([&](TagfileWriter& w) { writeSkeleton(w, *file.skeleton, file.skeletonPresence); });
  }
  for (const auto& m : file.mappers) {
    int32_t index = block.add([&](TagfileWriter& w) { writeSkeletonMapper(w, *m.mapper); });
    block.addVariant(m.name, "hkaSkeletonMapper", index);
  }
  std::vector<uint8_t> havok = block.build();

  std::vector<uint8_t> out;
  const size_t headerSize = file.layout0031 ? 0x30 : 0x20;
  out.assign(headerSize, 0);
  std::memcpy(out.data(), "blks", 4);
  if (file.layout0031) {
    putU32(out, 4, kSkeletonHeader0031);
    putU32(out, 8, 0);
    putU32(out, 12, static_cast<uint32_t>(headerSize));
    putU32(out, 20, file.skeletonKey);
    for (int k = 0; k < 4; ++k) putU32(out, 24 + 4 * k, file.mappedKeys[k]);
  } else {
    putU32(out, 4, file.version);
    putU16(out, 8, 0);
    putU16(out, 10, static_cast<uint16_t>(headerSize));
    putU32(out, 12, file.skeletonKey);
    for (int k = 0; k < 4; ++k) putU32(out, 16 + 4 * k, file.mappedKeys[k]);
  }
  out.insert(out.end(), havok.begin(), havok.end());
  return out;
}

void addSkeletonFile(ArchiveWriter& archive, const std::string& path, const SkeletonFile& file) {
  archive.addStandard(path, writeSkeletonFile(file));
}

}  // namespace qorin::tools
