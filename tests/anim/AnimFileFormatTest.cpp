// The skeleton and animation file headers against bytes written out by hand:
// the writers and the readers share the headers' field offsets, so a wrong
// offset in both still fails here.
#include <gtest/gtest.h>

#include <vector>

#include "anim/HavokObjects.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace qorin::test {
namespace {

std::vector<uint8_t> head(const std::vector<uint8_t>& file, size_t n) {
  return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(n, file.size())));
}

TEST(AnimFileFormat, SkeletonHeadersOfBothLayouts) {
  tools::SkeletonFile file;
  file.skeletonKey = 0x44332211;
  file.mappedKeys[0] = 0xA1A2A3A4;
  file.mappedKeys[3] = 0xD1D2D3D4;
  const std::vector<uint8_t> layout0031 = {
      'b', 'l', 'k', 's', '0', '0', '3', '1',  // magic, version "0031"
      0, 0, 0, 0, 0x30, 0, 0, 0,               // second offset, Havok block at 0x30
      0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44,      // (not written), skeleton key
      0xA4, 0xA3, 0xA2, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0xD4, 0xD3, 0xD2, 0xD1};
  EXPECT_EQ(head(tools::writeSkeletonFile(file), layout0031.size()), layout0031);

  file.layout0031 = false;
  file.version = 0x31323030;
  const std::vector<uint8_t> older = {
      'b', 'l', 'k', 's', '0', '0', '2', '1',  // magic, version
      0, 0, 0x20, 0,                           // second offset, Havok block at 0x20 (u16 each)
      0x11, 0x22, 0x33, 0x44,                  // skeleton key
      0xA4, 0xA3, 0xA2, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0xD4, 0xD3, 0xD2, 0xD1};
  EXPECT_EQ(head(tools::writeSkeletonFile(file), older.size()), older);
}

TEST(AnimFileFormat, AnimationHeaderAndEntryTable) {
  tools::AnimationFile file;
  file.header4 = 0x0201;
  file.header6 = 0x0403;
  file.skeletonId = 0x0605;
  file.skeletonType = 0x0807;
  hkaSplineCompressedAnimation idle;
  tools::SampleAnimationOptions options;
  options.tracks = 1;
  options.blocks = 1;
  tools::makeSampleAnimation(options, idle);
  hkaAnimationBinding binding;
  binding.trackToBone = {0};
  file.entries = {{"idle", {0x0C0B0A09, 0x100F0E0D}, &idle, &binding}};
  std::vector<uint8_t> expected = {
      'p', 'a', 'p', ' ', 0x01, 0x02, 0x03, 0x04,  // magic, two words not interpreted
      1, 0, 0x05, 0x06, 0x07, 0x08,                // one entry, skeleton id and type
      0x1A, 0, 0, 0,                               // the entry table at 0x1A
      0x42, 0,                                     // the Havok block after one 40-byte entry
      0, 0, 0, 0, 0, 0,                            // (not written), third offset 0
      'i', 'd', 'l', 'e'};
  expected.resize(0x1A + 32, 0);
  for (uint8_t b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}) expected.push_back(b);
  EXPECT_EQ(head(tools::writeAnimationFile(file), expected.size()), expected);
}

}  // namespace
}  // namespace qorin::test
