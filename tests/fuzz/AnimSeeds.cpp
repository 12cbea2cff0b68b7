/*
 * Builds the animation seeds with the project's writers: a six-bone sample skeleton with one
 * mapper listed under two names, written once in the current layout and once with layout0031 off
 * and version 0x12; an animation file of two spline entries with their bindings; and tagfile
 * blocks. Two of those blocks are cut out of the written files at the havokOffset the project's
 * own readers find, and one more is built by hand with a TagfileWriter.
 */
#include "AnimSeeds.h"

#include <algorithm>

#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/HavokObjectWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace qorin::fuzz {

AnimSeeds makeAnimSeeds() {
  AnimSeeds seeds;
  hkaSkeleton skeleton;
  tools::fillSampleSkeleton(skeleton, 6);
  hkaSkeletonMapper mapper;
  for (int32_t b : {0, 2, 4})
    mapper.mapping.simpleMappings.push_back({b, b, BoneTransform{{1, float(b), 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 0}}});
  tools::SkeletonFile sf;
  sf.skeleton = &skeleton;
  sf.skeletonKey = 0x00010065;
  sf.mappedKeys[1] = 0x00020003;
  sf.mappers = {{"1", &mapper}, {"0", &mapper}};
  seeds.skeleton = tools::writeSkeletonFile(sf);
  // The copy shares the skeleton and mapper pointers with sf, so the older file differs from the
  // first only in layout flag and version.
  tools::SkeletonFile old = sf;
  old.layout0031 = false;
  old.version = 0x12;
  seeds.oldSkeleton = tools::writeSkeletonFile(old);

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
  // Track 4's bone, 4 + 65536, does not fit in 16 bits, so the binding holds one entry out of the
  // range of any real bone.
  walkBinding.trackToBone = {0, 1, 2, 3, 4 + 65536, 5};
  blinkBinding.trackToBone = {0, 1};
  tools::AnimationFile file;
  file.skeletonId = 3;
  file.skeletonType = 2;
  file.entries = {{"walk", {11, 22}, &walk, &walkBinding}, {"blink", {0, 0}, &blink, &blinkBinding}};
  seeds.animation = tools::writeAnimationFile(file);

  // The bare block of each file, behind its header.
  CQorinSkeleton s;
  s.setData(seeds.skeleton);
  CQorinAnimation a;
  a.setData(seeds.animation);
  // An offset beyond the file is clamped to its size, so the cut gives an empty block instead of
  // an iterator past end().
  seeds.tagfiles.emplace_back(seeds.skeleton.begin() + std::min<size_t>(s.havokOffset, seeds.skeleton.size()),
                              seeds.skeleton.end());
  seeds.tagfiles.emplace_back(seeds.animation.begin() + std::min<size_t>(a.havokOffset, seeds.animation.size()),
                              seeds.animation.end());
  // Records that carry only their bitmap: objects of classes declared without
  // members, and a skeleton with none of its members present; hkBaseObject
  // with members of its own, which moves every derived class's bits.
  tools::TagfileWriter w;
  tools::defineStandardClassesWithBaseMembers(w, 2);
  w.emptyObject(w.classIndex("hkaSkeleton"));
  tools::writeRootLevelContainer(w, {{"s", "hkaSkeleton", 1}, {"m", "hkxMesh", 3}, {"b", "hkaMeshBinding", 4}, {"k", "hkaSkeleton", 5}});
  w.emptyObject(w.classIndex("hkxMesh"));
  w.emptyObject(w.classIndex("hkaMeshBinding"));
  // After the empty records comes the full sample skeleton, so the block holds a skeleton with no
  // members present and one with all of them.
  tools::writeSkeleton(w, skeleton);
  w.end();
  seeds.tagfiles.push_back(w.bytes());
  return seeds;
}

}  // namespace qorin::fuzz
