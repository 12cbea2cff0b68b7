// Animation resources from ".pap" files made by the writer: the entry table,
// clock wrapping, per-bone sampling through the binding, the mapper
// correction, posing a skeleton (one walk for all bones against one walk per
// bone), and the matrices made from bone transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "AnimTestSupport.h"
#include "anim/AnimationPose.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "platform/math/D3DXMath.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace qorin::test {
namespace {

constexpr uint32_t kSkeletonKey = 0x00010065;
constexpr uint16_t kOtherId = 0x0002, kOtherType = 0x0003;  // animation key 0x00030002
constexpr int kBones = 12;

// A skeleton of 12 bones with a mapper for the key 0x00030002, and a ".pap"
// made for that key: entry "walk" (3 blocks; bones 6, 8 and 10 without a
// track; bone 5 named by two tracks; bone 4 named as 4 + 65536), entry
// "blink" (lasting 0 s), and a third entry the container does not hold.
class AnimationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::fillSampleSkeleton(skeleton, kBones);
    for (int b : {0, 3, 5, 9})
      mapper.mapping.simpleMappings.push_back(
          {b, b, makeTransform({0.5f, -1.0f * b, 2, 0}, axisAngle(0, 1, 0, 0.3f * b), {2, 3, 4, 0})});
    mapper.mapping.extractedMotionMapping = makeTransform({0, 0, 0.25f, 0}, {0, 0, 0, 1}, {1, 1, 1, 0});
    tools::SkeletonFile sf;
    sf.skeleton = &skeleton;
    sf.skeletonKey = kSkeletonKey;
    sf.mappedKeys[1] = (kOtherType << 16) + kOtherId;
    sf.mappers = {{"1", &mapper}};
    sklb = tools::writeSkeletonFile(sf);
    skel.setData(sklb);

    tools::SampleAnimationOptions o;
    o.tracks = 10;
    o.blocks = 3;
    o.framesPerBlock = 8;
    tools::makeSampleAnimation(o, walk);
    walkBinding.trackToBone = {0, 1, 2, 3, 4 + 65536, 5, 5, 7, 9, 11};
    tools::SampleAnimationOptions b = o;
    b.tracks = 2;
    b.blocks = 1;
    tools::SplineAnimationPlan plan = tools::sampleAnimationPlan(b);
    plan.frameCount = 1;
    tools::encodeSplineAnimation(plan, blink);
    blinkBinding.trackToBone = {0, 1};

    file.skeletonId = kOtherId;
    file.skeletonType = kOtherType;
    file.entries = {{"walk", {11, 22}, &walk, &walkBinding}, {"blink", {0, 0}, &blink, &blinkBinding}};
    file.extraHeaderEntries = 1;
    pap = tools::writeAnimationFile(file);
    anim.setData(pap);
  }

  // Track t sampled straight from the animation object.
  BoneTransform track(const hkaSplineCompressedAnimation& a, uint16_t t, float time) {
    BoneTransform out;
    EXPECT_TRUE(a.sampleTracks(time, &t, 1, &out));
    return out;
  }

  hkaSkeleton skeleton;
  hkaSkeletonMapper mapper;
  std::vector<uint8_t> sklb, pap;
  CQorinSkeleton skel;
  hkaSplineCompressedAnimation walk, blink;
  hkaAnimationBinding walkBinding, blinkBinding;
  tools::AnimationFile file;
  CQorinAnimation anim;
};

TEST_F(AnimationFixture, HeaderAndEntryTable) {
  EXPECT_EQ(anim.animationCount, 3u);
  EXPECT_EQ(anim.animationKey(), 0x00030002u);
  EXPECT_EQ(anim.infoOffset, 0x1Au);
  ASSERT_EQ(anim.animations.size(), 3u);
  EXPECT_NE(anim.animations[0], nullptr);
  EXPECT_NE(anim.bindings[1], nullptr);
  EXPECT_EQ(anim.animations[2], nullptr);  // the container holds two entries only
  EXPECT_EQ(anim.bindings[2], nullptr);

  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  ASSERT_TRUE(anim.getAnimationInfo(0, name, extra));
  EXPECT_STREQ(name, "walk");
  EXPECT_EQ(extra[0], 11u);
  EXPECT_EQ(extra[1], 22u);
  EXPECT_FALSE(anim.getAnimationInfo(-1, name, extra));
  EXPECT_FALSE(anim.getAnimationInfo(3, name, extra));
  EXPECT_EQ(anim.findEntry("blink"), 1);
  EXPECT_EQ(anim.findEntry("Walk"), -1);

  // A name filling all 32 bytes is copied whole, no further.
  file.entries[0].name = std::string(32, 'n');
  CQorinAnimation full;
  full.setData(tools::writeAnimationFile(file));
  ASSERT_TRUE(full.getAnimationInfo(0, name, extra));
  EXPECT_EQ(std::string(name), std::string(32, 'n'));

  // A table that runs past the end of the file.
  std::vector<uint8_t> cut = pap;
  cut[16] = 0xFF;  // infoOffset far past the end
  CQorinAnimation moved;
  moved.setData(cut);
  EXPECT_FALSE(moved.getAnimationInfo(0, name, extra));
  EXPECT_EQ(moved.findEntry("walk"), -1);
}

TEST_F(AnimationFixture, WrapTimeLoopsToTheFullDuration) {
  const float d = walk.duration;
  ASSERT_FLOAT_EQ(d, 24.0f / 30.0f);
  EXPECT_EQ(anim.wrapTime(0, 0.3f), 0.3f);
  EXPECT_EQ(anim.wrapTime(0, d), d);
  EXPECT_FLOAT_EQ(anim.wrapTime(0, 2.5f * d), 0.5f * d);
  EXPECT_EQ(anim.wrapTime(0, 2 * d), d);  // not 0
  EXPECT_EQ(anim.wrapTime(0, -1.0f), -1.0f);
  EXPECT_EQ(anim.wrapTime(1, 5.0f), 0.0f);  // lasts less than 1 ms
  EXPECT_EQ(anim.wrapTime(2, 5.0f), 0.0f);  // not in the container
  EXPECT_EQ(anim.wrapTime(3, 5.0f), 0.0f);
  EXPECT_EQ(anim.wrapTime(-1, 5.0f), 0.0f);
  // A clock far ahead comes back inside the entry without stalling.
  const float far = anim.wrapTime(0, 1e9f);
  EXPECT_GT(far, 0.0f);
  EXPECT_LE(far, d);
  EXPECT_EQ(anim.wrapTime(0, std::numeric_limits<float>::infinity()), 0.0f);
}

TEST_F(AnimationFixture, SampleBoneFollowsTheFirstTrackOfEachBone) {
  const float t = 0.4f;
  const BoneTransform untouched{{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  BoneTransform out = untouched;
  ASSERT_TRUE(anim.sampleBone(0, 3, t, out));
  EXPECT_TRUE(sameBits(out, track(walk, 3, t)));
  // Bone 4 is named as 4 + 65536: only the low 16 bits count.
  ASSERT_TRUE(anim.sampleBone(0, 4, t, out));
  EXPECT_TRUE(sameBits(out, track(walk, 4, t)));
  // Bone 5 is named by tracks 5 and 6: the first wins.
  ASSERT_TRUE(anim.sampleBone(0, 5, t, out));
  EXPECT_TRUE(sameBits(out, track(walk, 5, t)));
  EXPECT_FALSE(sameBits(out, track(walk, 6, t)));
  // Bone 6 has no track; entries 2 and 3 have nothing to sample.
  out = untouched;
  EXPECT_FALSE(anim.sampleBone(0, 6, t, out));
  EXPECT_FALSE(anim.sampleBone(2, 0, t, out));
  EXPECT_FALSE(anim.sampleBone(3, 0, t, out));
  EXPECT_TRUE(sameBits(out, untouched));
}

TEST_F(AnimationFixture, ApplyMapperTransform) {
  BoneTransform local{{1, 2, 3, 4}, {0, 0, 1, 0}, {5, 6, 7, 8}};
  BoneTransform m{{10, 20, 30, 40}, {1, 0, 0, 0}, {2, 3, 4, 5}};
  BoneTransform r = applyMapperTransform(local, m);
  expectVec4Near(r.translation, {12, 26, 42, 60}, 0);
  expectVec4Near(r.rotation, quaternionProduct(local.rotation, m.rotation), 0);
  expectVec4Near(r.rotation, {0, 1, 0, 0}, 0);  // k i = j
  expectVec4Near(r.scale, local.scale, 0);
}

TEST_F(AnimationFixture, PosingSamplesCorrectsAndKeepsUndrivenBones) {
  const float clock = 2 * walk.duration + 0.35f;
  SkeletonPose pose;
  poseSkeleton(skel, &anim, 0, clock, pose);
  const float t = anim.wrapTime(0, clock);
  const auto& local = pose.localTransforms();
  ASSERT_EQ(local.size(), static_cast<size_t>(kBones));
  // Bone 3: sampled, then corrected by its simple mapping.
  EXPECT_TRUE(sameBits(local[3], applyMapperTransform(track(walk, 3, t), mapper.mapping.simpleMappings[1].aFromBTransform)));
  // Bone 7: sampled, corrected by the extracted motion mapping.
  EXPECT_TRUE(sameBits(local[7], applyMapperTransform(track(walk, 7, t), mapper.mapping.extractedMotionMapping)));
  // Bone 6 has no track: its reference transform, corrected all the same.
  EXPECT_TRUE(sameBits(local[6], applyMapperTransform(skel.skeleton->referencePose[6], mapper.mapping.extractedMotionMapping)));
  // Model space composes the corrected locals.
  EXPECT_TRUE(sameBits(pose.getModelTransform(1), multiply(local[0], local[1])));

  // Made for this skeleton's own key: no correction at all.
  file.skeletonId = kSkeletonKey & 0xFFFF;
  file.skeletonType = kSkeletonKey >> 16;
  CQorinAnimation own;
  own.setData(tools::writeAnimationFile(file));
  SkeletonPose plain;
  poseSkeleton(skel, &own, 0, clock, plain);
  EXPECT_TRUE(sameBits(plain.localTransforms()[3], track(walk, 3, t)));
  EXPECT_TRUE(sameBits(plain.localTransforms()[6], skel.skeleton->referencePose[6]));

  // Without an animation, the reference pose.
  SkeletonPose reference;
  poseSkeleton(skel, nullptr, 0, clock, reference);
  for (int b = 0; b < kBones; ++b) EXPECT_TRUE(sameBits(reference.localTransforms()[b], skel.skeleton->referencePose[b]));
}

TEST_F(AnimationFixture, OneWalkPosingEqualsPosingBoneByBone) {
  for (int entry = 0; entry < 4; ++entry) {
    for (int frame = -2; frame <= 80; ++frame) {
      const float clock = frame * (1.0f / 30.0f) + 0.004f;
      SkeletonPose once, perBone;
      poseSkeleton(skel, &anim, entry, clock, once);
      poseSkeletonPerBone(skel, &anim, entry, clock, perBone);
      for (int b = 0; b < kBones; ++b) {
        ASSERT_TRUE(sameBits(once.localTransforms()[b], perBone.localTransforms()[b]))
            << "entry " << entry << " frame " << frame << " bone " << b;
        ASSERT_TRUE(sameBits(once.getModelTransform(b), perBone.getModelTransform(b)));
      }
    }
  }
  // Damaged data stops both the same way.
  walk.data.resize(walk.blockOffsets[1] + walk.maskAndQuantizationSize + 30);
  CQorinAnimation damaged;
  damaged.setData(tools::writeAnimationFile(file));
  for (float clock : {0.1f, 0.4f, 0.7f}) {
    SkeletonPose once, perBone;
    poseSkeleton(skel, &damaged, 0, clock, once);
    poseSkeletonPerBone(skel, &damaged, 0, clock, perBone);
    for (int b = 0; b < kBones; ++b) EXPECT_TRUE(sameBits(once.localTransforms()[b], perBone.localTransforms()[b]));
  }
}

TEST_F(AnimationFixture, OneWalkPosingMatchesOnSkeletonsBeyondSixteenBitBoneIndices) {
  // Bone 65,536 + b is looked up as bone b: both ways give it b's track.
  hkaSkeleton huge;
  tools::fillSampleSkeleton(huge, 65536 + 14);
  tools::SkeletonFile sf;
  sf.skeleton = &huge;
  sf.skeletonKey = (kOtherType << 16) + kOtherId;
  CQorinSkeleton big;
  big.setData(tools::writeSkeletonFile(sf));
  ASSERT_NE(big.skeleton, nullptr);
  SkeletonPose once, perBone;
  poseSkeleton(big, &anim, 0, 0.5f, once);
  poseSkeletonPerBone(big, &anim, 0, 0.5f, perBone);
  for (uint32_t b : {0u, 3u, 6u, 11u, 65536u, 65539u, 65542u, 65547u, 65549u})
    EXPECT_TRUE(sameBits(once.localTransforms()[b], perBone.localTransforms()[b])) << b;
  EXPECT_TRUE(sameBits(once.localTransforms()[65539], once.localTransforms()[3]));
}

TEST_F(AnimationFixture, FilesWithoutAContainerOrCutShort) {
  std::vector<uint8_t> noContainer = pap;
  // Rename the container class; the variant names its class by a reference
  // to the same string, so no variant is found either.
  const std::string className = "hkaAnimationContainer";
  auto at = std::search(noContainer.begin(), noContainer.end(), className.begin(), className.end());
  ASSERT_NE(at, noContainer.end());
  *at = 'X';
  CQorinAnimation none;
  none.setData(noContainer);
  EXPECT_EQ(none.container, nullptr);
  EXPECT_EQ(none.wrapTime(0, 0.5f), 0.0f);
  BoneTransform out;
  EXPECT_FALSE(none.sampleBone(0, 0, 0.5f, out));
  SkeletonPose pose;
  poseSkeleton(skel, &none, 0, 0.5f, pose);
  EXPECT_TRUE(sameBits(pose.localTransforms()[6], applyMapperTransform(skel.skeleton->referencePose[6],
                                                                        mapper.mapping.extractedMotionMapping)));

  for (size_t size = 0; size <= pap.size(); size += 7) {
    CQorinAnimation cut;
    cut.setData(std::vector<uint8_t>(pap.begin(), pap.begin() + size));
    SkeletonPose p;
    poseSkeleton(skel, &cut, 0, 0.5f, p);
    p.getModelTransform(kBones - 1);
  }
}

TEST(BoneMatrices, ToMatrixScalesRotatesThenTranslates) {
  const float h = std::sqrt(0.5f);
  BoneTransform t{{5, 6, 7, 99}, {0, 0, h, h}, {2, 3, 4, 99}};
  Matrix m = toMatrix(t);
  Vector3 p;
  vec3TransformCoord(p, {1, 0, 0}, m);  // (2,0,0) -> (0,2,0) -> (5,8,7)
  EXPECT_NEAR(p.x, 5, 1e-6f);
  EXPECT_NEAR(p.y, 8, 1e-6f);
  EXPECT_NEAR(p.z, 7, 1e-6f);
  vec3TransformCoord(p, {0, 1, 0}, m);  // (0,3,0) -> (-3,0,0) -> (2,6,7)
  EXPECT_NEAR(p.x, 2, 1e-6f);
  EXPECT_NEAR(p.y, 6, 1e-6f);
  EXPECT_NEAR(p.z, 7, 1e-6f);
  EXPECT_EQ(m.m[0][3], 0.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST(BoneMatrices, SkinningMatrixMovesReferenceSpaceToAnimatedSpace) {
  BoneTransform reference{{1, 2, 3, 0}, axisAngle(1, 1, 0, 0.7f), {1.5f, 1.5f, 1.5f, 0}};
  BoneTransform animated{{-2, 0, 1, 0}, axisAngle(0, 0, 1, -0.4f), {1, 2, 1, 0}};
  Matrix skin = skinningMatrix(reference, animated);
  // A vertex at the bone's reference position, expressed in bone space as v,
  // lands where the animated bone puts v.
  const Vector3 v{0.3f, -0.2f, 0.8f};
  Vector3 atReference, expected, skinned;
  vec3TransformCoord(atReference, v, toMatrix(reference));
  vec3TransformCoord(expected, v, toMatrix(animated));
  vec3TransformCoord(skinned, atReference, skin);
  EXPECT_NEAR(skinned.x, expected.x, 1e-5f);
  EXPECT_NEAR(skinned.y, expected.y, 1e-5f);
  EXPECT_NEAR(skinned.z, expected.z, 1e-5f);
  // The same transform on both sides: identity.
  Matrix same = skinningMatrix(animated, animated);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(same.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
  // A reference scaled to nothing cannot be inverted: the animated matrix alone.
  BoneTransform flat = reference;
  flat.scale = {0, 0, 0, 0};
  Matrix fallback = skinningMatrix(flat, animated), direct = toMatrix(animated);
  EXPECT_EQ(std::memcmp(&fallback, &direct, sizeof(Matrix)), 0);
}

}  // namespace
}  // namespace qorin::test
