// The skeleton file (".sklb") on any bytes: its header, its skeleton and
// mappers, every mapper's transform for bones around the skeleton's own, and
// bone lookups by name.
#include "AnimSeeds.h"
#include "FuzzSupport.h"
#include "anim/CQorinSkeleton.h"

namespace {

using namespace qorin;

void writeSeeds(const char* folder) {
  const fuzz::AnimSeeds seeds = fuzz::makeAnimSeeds();
  fuzz::writeSeed(folder, "skeleton", seeds.skeleton);
  fuzz::writeSeed(folder, "old-layout", seeds.oldSkeleton);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQorinSkeleton skeleton;
  skeleton.setData(std::vector<uint8_t>(data, data + size));
  const uint32_t bones = skeleton.skeleton ? uint32_t(skeleton.skeleton->bones.size()) : 0;
  for (uint32_t key : {skeleton.skeletonKey, skeleton.mappedKeys[0], skeleton.mappedKeys[1], skeleton.mappedKeys[2],
                       skeleton.mappedKeys[3], 0u}) {
    for (int32_t bone : {-1, 0, 1, int32_t(bones) - 1, int32_t(bones), 0x7FFFFFFF}) skeleton.getMapperTransform(key, bone);
  }
  skeleton.findBone("bone_1");
  skeleton.findBone("");
  return 0;
}
