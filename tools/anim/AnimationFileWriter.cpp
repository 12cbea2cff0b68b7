/*
 * Serialises an AnimationFile into bytes. It first builds the Havok tagfile block from the
 * entries. It then reserves the header and the fixed-size entry table, patches the header fields
 * and each entry's name and two extra words into place, and appends the block after the table.
 */
#include "tools/anim/AnimationFileWriter.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "anim/CQorinAnimation.h"
#include "anim/PapFormat.h"
#include "tools/anim/HavokObjectWriter.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

void bindTracks(hkaAnimationBinding& binding, const std::vector<int32_t>& trackToBone) {
  binding.trackToBone = trackToBone;
}

std::vector<uint8_t> writeAnimationFile(const AnimationFile& file) {
  HavokBlockBuilder block;
  const size_t n = file.entries.size();
  // Object 2 is the container; each entry then adds its animation and binding.
  block.addVariant("Merged Animation Container", "hkaAnimationContainer", 2);
  block.add([&](TagfileWriter& w) {
    hkaAnimationContainer container;
    // With n = 2 this lists animations 3 and 5 and bindings 4 and 6, the indices the add calls
    // below return in that order.
    for (size_t i = 0; i < n; ++i) {
      container.animations.push_back(static_cast<int32_t>(3 + 2 * i));
      container.bindings.push_back(static_cast<int32_t>(4 + 2 * i));
    }
    writeAnimationContainer(w, container);
  });
  for (const auto& e : file.entries) {
    // Checked while queuing, so a missing pointer throws before build runs any record that would
    // dereference it.
    if (!e.animation || !e.binding) throw std::invalid_argument("an entry needs an animation and a binding");
    block.add([&](TagfileWriter& w) { writeSplineCompressedAnimation(w, *e.animation); });
    block.add([&](TagfileWriter& w) { writeAnimationBinding(w, *e.binding); });
  }
  std::vector<uint8_t> havok = block.build();

  const size_t infoOffset = pap::kHeaderSize;
  const size_t count = n + file.extraHeaderEntries;
  const size_t havokOffset = infoOffset + count * kAnimationEntryBytes;
  // The block offset is patched as 16 bits, so the header plus count table entries must end at or
  // below 0xFFFF.
  if (havokOffset > 0xFFFF) throw std::invalid_argument("too many entries for a 16-bit block offset");
  ByteWriter out;
  out.raw("pap ", 4);
  // Reserves the header and the whole table first, so the patches and name copies below land
  // inside the buffer; table slots past the n written entries keep the padding.
  out.padTo(havokOffset);
  out.patch<uint16_t>(pap::kHeader4At, file.header4);
  out.patch<uint16_t>(pap::kHeader6At, file.header6);
  out.patch<uint16_t>(pap::kEntryCountAt, static_cast<uint16_t>(count));
  out.patch<uint16_t>(pap::kSkeletonIdAt, file.skeletonId);
  out.patch<uint16_t>(pap::kSkeletonTypeAt, file.skeletonType);
  out.patch<uint32_t>(pap::kInfoOffsetAt, static_cast<uint32_t>(infoOffset));
  out.patch<uint16_t>(pap::kHavokOffsetAt, static_cast<uint16_t>(havokOffset));
  out.patch<uint16_t>(pap::kThirdOffsetAt, 0);
  for (size_t i = 0; i < n; ++i) {
    const auto& e = file.entries[i];
    // Names are copied with no terminator, so a name of the full width fills its field.
    if (e.name.size() > kAnimationNameBytes) throw std::invalid_argument("entry name longer than 32 bytes");
    size_t at = infoOffset + i * kAnimationEntryBytes;
    std::memcpy(out.bytes.data() + at + pap::kEntryNameAt, e.name.data(), e.name.size());
    out.patch<uint32_t>(at + pap::kEntryExtraAt, e.extra[0]);
    out.patch<uint32_t>(at + pap::kEntryExtraAt + 4, e.extra[1]);
  }
  out.raw(havok);
  return std::move(out.bytes);
}

void addAnimationFile(ArchiveWriter& archive, const std::string& path, const AnimationFile& file) {
  archive.addStandard(path, writeAnimationFile(file));
}

}  // namespace qorin::tools
