// The animation file (".pap") on any bytes, with sample times from the input:
// its header, entry table and tagfile block; every entry that has a name
// looked up by it; every entry sampled, bone by bone and all at once, at
// several times including ones outside the entry. The tagfile reader and the
// skeleton file have targets of their own (fuzz_tagfile, fuzz_skeleton).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "AnimSeeds.h"
#include "FuzzSupport.h"
#include "anim/CQorinAnimation.h"

namespace {

using namespace qorin;

enum Part { kAnimation, kTimes, kPartCount };

void writeSeeds(const char* folder) {
  const fuzz::AnimSeeds seeds = fuzz::makeAnimSeeds();
  fuzz::writeSeed(folder, "animation", fuzz::joinParts({seeds.animation, {0, 7, 100, 255}}));
  fuzz::writeSeed(folder, "late", fuzz::joinParts({seeds.animation, {40, 80, 200}}));
}

// Enough bones for every track the seeds' bindings name, and then some.
constexpr uint32_t kPoseBones = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  CQorinAnimation animation;
  animation.setData(parts[kAnimation]);
  std::vector<float> times = {0.0f, 0.1f, 1.0f, 2.5f, -1.0f, 1e9f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  for (uint8_t t : parts[kTimes]) {
    if (times.size() >= 12) break;
    times.push_back(t / 40.0f);
  }
  std::vector<BoneTransform> pose(kPoseBones);
  // The entries the file holds: past the first one whose table entry runs off
  // the end of the file there are none, whatever count the header claims.
  int32_t entries = 0;
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  while (entries < int32_t(std::min<uint32_t>(animation.animationCount, 64)) &&
         animation.getAnimationInfo(entries, name, extra)) {
    animation.findEntry(name);
    ++entries;
  }
  for (int32_t e = -1; e <= entries; ++e) {
    for (float time : times) {
      animation.wrapTime(e, time);
      BoneTransform out{};
      for (uint16_t bone : {uint16_t(0), uint16_t(1), uint16_t(5), uint16_t(63), uint16_t(0xFFFF)})
        animation.sampleBone(e, bone, time, out);
      animation.sampleBones(e, time, pose.data(), uint32_t(pose.size()));
    }
  }
  return 0;
}
