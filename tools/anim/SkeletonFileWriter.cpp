/*
 * Serializes a SkeletonFile into ".sklb" bytes in two stages. A HavokBlockBuilder first collects
 * the container, skeleton and mapper objects, together with their named variants, into a tagfile
 * block. A ByteWriter then lays down a zero-padded header in the chosen layout and appends that
 * block directly after it. addSkeletonFile wraps the result as a standard archive entry.
 */
#include "tools/anim/SkeletonFileWriter.h"

#include <utility>

#include "anim/CQorinSkeleton.h"
#include "anim/SklbFormat.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> writeSkeletonFile(const SkeletonFile& file) {
  HavokBlockBuilder block;
  // The variant names the container as object 2 and the container lists the skeleton as 3, the
  // objects added just after it; skeletonIndex 0 leaves the container's skeletons list empty.
  const int32_t containerIndex = 2;
  const int32_t skeletonIndex = file.skeleton ? 3 : 0;
  if (file.withContainer) {
    block.addVariant("Merged Animation Container", "hkaAnimationContainer", containerIndex);
    block.add([&](TagfileWriter& w) {
      hkaAnimationContainer container;
      if (skeletonIndex) container.skeletons.push_back(skeletonIndex);
      writeAnimationContainer(w, container);
    });
    // The skeleton is written only in the container branch, so with withContainer off it is left
    // out even when set.
    if (file.skeleton) block.add([&](TagfileWriter& w) { writeSkeleton(w, *file.skeleton, file.skeletonPresence); });
  }
  for (const auto& m : file.mappers) {
    // The mapper object is added first so that its returned index can be given to the named
    // variant.
    int32_t index = block.add([&](TagfileWriter& w) { writeSkeletonMapper(w, *m.mapper); });
    block.addVariant(m.name, "hkaSkeletonMapper", index);
  }
  std::vector<uint8_t> havok = block.build();

  const size_t headerSize = file.layout0031 ? sklb::k0031HeaderSize : sklb::kHeaderSize;
  ByteWriter out;
  out.raw("blks", 4);
  // The header is zeros up to headerSize and the patches fill in its fields; headerSize is also
  // written as the Havok block's offset, because the block follows the header directly.
  out.padTo(headerSize);
  if (file.layout0031) {
    out.patch<uint32_t>(sklb::kVersionAt, kSkeletonHeader0031);
    out.patch<uint32_t>(sklb::k0031SecondOffsetAt, 0);
    out.patch<uint32_t>(sklb::k0031HavokOffsetAt, static_cast<uint32_t>(headerSize));
    out.patch<uint32_t>(sklb::k0031SkeletonKeyAt, file.skeletonKey);
    for (int k = 0; k < sklb::kMappedKeyCount; ++k)
      out.patch<uint32_t>(sklb::k0031MappedKeysAt + 4 * k, file.mappedKeys[k]);
  } else {
    out.patch<uint32_t>(sklb::kVersionAt, file.version);
    out.patch<uint16_t>(sklb::kSecondOffsetAt, 0);
    // The older layout holds both offsets in 16 bits.
    out.patch<uint16_t>(sklb::kHavokOffsetAt, static_cast<uint16_t>(headerSize));
    out.patch<uint32_t>(sklb::kSkeletonKeyAt, file.skeletonKey);
    for (int k = 0; k < sklb::kMappedKeyCount; ++k) out.patch<uint32_t>(sklb::kMappedKeysAt + 4 * k, file.mappedKeys[k]);
  }
  out.raw(havok);
  return std::move(out.bytes);
}

void addSkeletonFile(ArchiveWriter& archive, const std::string& path, const SkeletonFile& file) {
  archive.addStandard(path, writeSkeletonFile(file));
}

}  // namespace qorin::tools
