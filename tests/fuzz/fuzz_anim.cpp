// The animation readers on any bytes: a bare tagfile block taken apart with
// every object fetched (typed and untyped) and every root-level entry looked
// up; a ".sklb" skeleton with its mappers and bone lookups; a ".pap"
// animation with every entry sampled, bone by bone and all at once, at
// several times including ones outside the entry.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "anim/HavokTagReader.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/HavokObjectWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace {

using namespace qorin;

enum Part { kTagfile, kSkeleton, kAnimation, kTimes, kPartCount };

void writeSeeds(const char* folder) {
  hkaSkeleton skeleton;
  tools::fillSampleSkeleton(skeleton, 6);
  hkaSkeletonMapper mapper;
  for (int32_t b : {0, 2, 4})
    mapper.mapping.simpleMappings.push_back(
        {b, b, BoneTransform{{1, float(b), 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 0}}});
  tools::SkeletonFile sf;
  sf.skeleton = &skeleton;
  sf.skeletonKey = 0x00010065;
  sf.mappedKeys[1] = 0x00020003;
  sf.mappers = {{"1", &mapper}, {"0", &mapper}};
  std::vector<uint8_t> sklb = tools::writeSkeletonFile(sf);
  tools::SkeletonFile old = sf;
  old.layout0031 = false;
  old.version = 0x12;

  hkaSplineCompressedAnimation walk, blink;
  tools::SampleAnimationOptions o;
  o.tracks = 6;
  o.blocks = 2;
  o.framesPerBlock = 6;
  tools::makeSampleAnimation(o, walk);
  o.tracks = 2;
  o.blocks = 1;
  o.seed = 3;
  tools::makeSampleAnimation(o, blink);
  hkaAnimationBinding walkBinding, blinkBinding;
  walkBinding.trackToBone = {0, 1, 2, 3, 4 + 65536, 5};
  blinkBinding.trackToBone = {0, 1};
  tools::AnimationFile file;
  file.skeletonId = 3;
  file.skeletonType = 2;
  file.entries = {{"walk", {11, 22}, &walk, &walkBinding}, {"blink", {0, 0}, &blink, &blinkBinding}};
  std::vector<uint8_t> pap = tools::writeAnimationFile(file);

  // The bare block of each file, behind its header.
  CQorinSkeleton s;
  s.setData(sklb);
  CQorinAnimation a;
  a.setData(pap);
  std::vector<uint8_t> skeletonBlock(sklb.begin() + std::min<size_t>(s.havokOffset, sklb.size()), sklb.end());
  std::vector<uint8_t> animationBlock(pap.begin() + std::min<size_t>(a.havokOffset, pap.size()), pap.end());
  std::vector<uint8_t> times = {0, 7, 100, 255};
  fuzz::writeSeed(folder, "skeleton", fuzz::joinParts({skeletonBlock, sklb, pap, times}));
  fuzz::writeSeed(folder, "animation", fuzz::joinParts({animationBlock, tools::writeSkeletonFile(old), pap, times}));

  // Records that carry only their bitmap: objects of classes declared without
  // members, and a skeleton with none of its members present; hkBaseObject
  // with members of its own, which moves every derived class's bits.
  tools::TagfileWriter w;
  tools::defineStandardClassesWithBaseMembers(w, 2);
  w.emptyObject(w.classIndex("hkaSkeleton"));
  tools::writeRootLevelContainer(w, {{"s", "hkaSkeleton", 1}, {"m", "hkxMesh", 3}, {"b", "hkaMeshBinding", 4}, {"k", "hkaSkeleton", 5}});
  w.emptyObject(w.classIndex("hkxMesh"));
  w.emptyObject(w.classIndex("hkaMeshBinding"));
  tools::writeSkeleton(w, skeleton);
  w.end();
  fuzz::writeSeed(folder, "memberless", fuzz::joinParts({w.bytes(), sklb, pap, times}));
}

void readTagfile(const std::vector<uint8_t>& block) {
  HavokTagReader reader;
  reader.parseHavok(block.data(), uint32_t(block.size()), false);
  // A second parse of the same block keeps its tables.
  reader.parseHavok(block.data(), uint32_t(block.size()), true);
  for (const TagClassDef& c : reader.classes()) {
    int32_t index = reader.findClass(c.name);
    reader.memberCount(index);
    reader.memberBase(index);
    for (int32_t m = 0; m < int32_t(c.members.size()) + 1; ++m) reader.memberClassName(index, m);
  }
  for (int32_t i = -1; i <= int32_t(reader.objects().size()) + 1; ++i) {
    if (hkReferencedObject* o = reader.getObject(i)) o->removeReference();
    if (auto* o = reader.getObjectAs<hkaSkeleton>(i)) o->removeReference();
    if (auto* o = reader.getObjectAs<hkaAnimationContainer>(i)) o->removeReference();
  }
  for (const char* name : {"hkaAnimationContainer", "hkaSkeletonMapper", "hkaSkeleton", ""}) {
    for (int32_t v = reader.findVariant(name, -1); v >= 0; v = reader.findVariant(name, v)) {
      reader.variantName(v);
      if (hkReferencedObject* o = reader.getObject(reader.variantObjectIndex(v))) o->removeReference();
    }
  }
  reader.variantName(-1);
  reader.variantName(int32_t(reader.namedVariants().size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  readTagfile(parts[kTagfile]);

  CQorinSkeleton skeleton;
  skeleton.setData(parts[kSkeleton]);
  uint32_t bones = skeleton.skeleton ? uint32_t(skeleton.skeleton->bones.size()) : 0;
  for (uint32_t key : {skeleton.skeletonKey, skeleton.mappedKeys[0], skeleton.mappedKeys[1], skeleton.mappedKeys[2],
                       skeleton.mappedKeys[3], 0u}) {
    for (int32_t bone : {-1, 0, 1, int32_t(bones) - 1, int32_t(bones), 0x7FFFFFFF}) skeleton.getMapperTransform(key, bone);
  }
  skeleton.findBone("bone_1");
  skeleton.findBone("");

  CQorinAnimation animation;
  animation.setData(parts[kAnimation]);
  std::vector<float> times = {0.0f, 0.1f, 1.0f, 2.5f, -1.0f, 1e9f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  for (uint8_t t : parts[kTimes]) {
    if (times.size() >= 16) break;
    times.push_back(t / 40.0f);
  }
  // Enough bones for every track the bindings may name, within reason.
  std::vector<BoneTransform> pose(std::max<uint32_t>(bones, 64));
  const int32_t entries = int32_t(std::min<uint32_t>(animation.animationCount, 64));
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  for (int32_t e = -1; e <= entries; ++e) {
    if (animation.getAnimationInfo(e, name, extra)) animation.findEntry(name);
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
