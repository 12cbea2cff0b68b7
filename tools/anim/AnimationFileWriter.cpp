#include "tools/anim/AnimationFileWriter.h"

#include <cstring>
#include <stdexcept>

#include "anim/CQorinAnimation.h"
#include "tools/anim/HavokObjectWriter.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::tools {

namespace {

void putU32(std::vector<uint8_t>& d, size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); }
void putU16(std::vector<uint8_t>& d, size_t at, uint16_t v) { std::memcpy(d.data() + at, &v, 2); }

}  // namespace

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
    for (size_t i = 0; i < n; ++i) {
      container.animations.push_back(static_cast<int32_t>(3 + 2 * i));
      container.bindings.push_back(static_cast<int32_t>(4 + 2 * i));
    }
    writeAnimationContainer(w, container);
  });
  for (const auto& e : file.entries) {
    if (!e.animation || !e.binding) throw std::invalid_argument("an entry needs an animation and a binding");
    block.add([&](TagfileWriter& w) { writeSplineCompressedAnimation(w, *e.animation); });
    block.add([&](TagfileWriter& w) { writeAnimationBinding(w, *e.binding); });
  }
  std::vector<uint8_t> havok = block.build();

  const size_t infoOffset = 0x1A;
  const size_t count = n + file.extraHeaderEntries;
  const size_t havokOffset = infoOffset + count * kAnimationEntryBytes;
  if (havokOffset > 0xFFFF) throw std::invalid_argument("too many entries for a 16-bit block offset");
  std::vector<uint8_t> out(havokOffset, 0);
  std::memcpy(out.data(), "pap ", 4);
  putU16(out, 4, file.header4);
  putU16(out, 6, file.header6);
  putU16(out, 8, static_cast<uint16_t>(count));
  putU16(out, 10, file.skeletonId);
  putU16(out, 12, file.skeletonType);
  putU32(out, 14, static_cast<uint32_t>(infoOffset));
  putU16(out, 18, static_cast<uint16_t>(havokOffset));
  putU16(out, 22, 0);
  for (size_t i = 0; i < n; ++i) {
    const auto& e = file.entries[i];
    if (e.name.size() > kAnimationNameBytes) throw std::invalid_argument("entry name longer than 32 bytes");
    size_t at = infoOffset + i * kAnimationEntryBytes;
    std::memcpy(out.data() + at, e.name.data(), e.name.size());
    putU32(out, at + 32, e.extra[0]);
    putU32(out, at + 36, e.extra[1]);
  }
  out.insert(out.end(), havok.begin(), havok.end());
  return out;
}

void addAnimationFile(ArchiveWriter& archive, const std::string& path, const AnimationFile& file) {
  archive.addStandard(path, writeAnimationFile(file));
}

}  // namespace qorin::tools
