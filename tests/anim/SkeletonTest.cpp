// Skeleton resources from ".sklb" files made by the writer (both header
// layouts, mapper slots, mapper transforms, bone lookup), the pose's model
// space, and the bone transform arithmetic.
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestSupport.h"
#include "anim/BoneTransform.h"
#include "anim/CQorinSkeleton.h"
#include "anim/SkeletonPose.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace qorin::test {
namespace {

using tools::SkeletonFile;

// A mapper whose simple mappings tag each bone's transform with `tag`.
void fillMapper(hkaSkeletonMapper& m, float tag, std::vector<int32_t> bones) {
  for (int32_t b : bones)
    m.mapping.simpleMappings.push_back({b, b, makeTransform({tag, static_cast<float>(b), 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 0})});
  m.mapping.extractedMotionMapping = makeTransform({-tag, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0});
}

struct SkeletonFixture {
  hkaSkeleton skeleton;
  hkaSkeletonMapper first, second, third, slot0, slot2;
  SkeletonFile file;

  SkeletonFixture() {
    fillMapper(first, 1, {2, 4});
    fillMapper(second, 2, {1});
    fillMapper(third, 3, {1});
    fillMapper(slot0, 10, {0});
    fillMapper(slot2, 12, {0, 3});
    fillSkeleton(skeleton, 6);
    file.skeleton = &skeleton;
    file.skeletonKey = 0x00010065;
    file.mappedKeys[0] = 0x00020001;
    file.mappedKeys[1] = 0x00030002;
    file.mappedKeys[2] = 0x00020001;  // the same key as position 0: position 2 wins
    file.mappedKeys[3] = 0x00010065;  // the skeleton's own key
    file.mappers = {{"1", &first}, {" +1", &second}, {"1", &third}, {"0", &slot0},
                    {"2abc", &slot2},  {"7", &third},   {"-1", &third}};
  }
};

void expectSameSkeletonResource(const CQorinSkeleton& a, const CQorinSkeleton& b) {
  EXPECT_EQ(a.skeletonKey, b.skeletonKey);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a.mappedKeys[k], b.mappedKeys[k]);
  ASSERT_NE(a.skeleton, nullptr);
  ASSERT_NE(b.skeleton, nullptr);
  EXPECT_EQ(a.skeleton->parentIndices, b.skeleton->parentIndices);
  ASSERT_EQ(a.skeleton->referencePose.size(), b.skeleton->referencePose.size());
  for (size_t i = 0; i < a.skeleton->referencePose.size(); ++i)
    EXPECT_TRUE(sameBits(a.skeleton->referencePose[i], b.skeleton->referencePose[i]));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.mappers[k] == nullptr, b.mappers[k] == nullptr);
    EXPECT_EQ(a.spareMappers[k] == nullptr, b.spareMappers[k] == nullptr);
  }
}

TEST(CQorinSkeleton, BothHeaderLayoutsGiveTheSameSkeleton) {
  SkeletonFixture f;
  CQorinSkeleton newer, older;
  newer.setData(tools::writeSkeletonFile(f.file));
  f.file.layout0031 = false;
  f.file.version = 0x31323030;
  older.setData(tools::writeSkeletonFile(f.file));
  EXPECT_EQ(newer.version, kSkeletonHeader0031);
  EXPECT_EQ(newer.havokOffset, 0x30u);
  EXPECT_EQ(older.version, 0x31323030u);
  EXPECT_EQ(older.havokOffset, 0x20u);
  expectSameSkeletonResource(newer, older);
  EXPECT_EQ(newer.skeleton->bones[5].name, "bone_5");
}

TEST(CQorinSkeleton, MapperSlotsAndTransforms) {
  SkeletonFixture f;
  CQorinSkeleton s;
  s.setData(tools::writeSkeletonFile(f.file));
  // Names read as numbers: "1" and " +1" fill slot 1 and its spare, the third
  // "1" is ignored, as are "7" and "-1"; "2abc" reads as 2.
  ASSERT_NE(s.mappers[0], nullptr);
  ASSERT_NE(s.mappers[1], nullptr);
  ASSERT_NE(s.spareMappers[1], nullptr);
  ASSERT_NE(s.mappers[2], nullptr);
  EXPECT_EQ(s.mappers[3], nullptr);
  EXPECT_EQ(s.spareMappers[0], nullptr);
  EXPECT_EQ(s.mappers[1]->mapping.simpleMappings.size(), 2u);
  EXPECT_EQ(s.spareMappers[1]->mapping.simpleMappings[0].aFromBTransform.translation.x, 2.0f);

  // The skeleton's own key never maps, even though position 3 holds it.
  EXPECT_EQ(s.getMapperTransform(0x00010065, 0), nullptr);
  // A key found nowhere, and a key whose slot holds no mapper.
  EXPECT_EQ(s.getMapperTransform(0x12345678, 0), nullptr);
  // Slot 1 only ever uses its first mapper.
  const BoneTransform* m = s.getMapperTransform(0x00030002, 4);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->translation.x, 1.0f);
  EXPECT_EQ(m->translation.y, 4.0f);
  // A bone without a simple mapping takes the extracted motion mapping.
  m = s.getMapperTransform(0x00030002, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->translation.x, -1.0f);
  // Positions 0 and 2 hold the same key: position 2 is used.
  m = s.getMapperTransform(0x00020001, 3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->translation.x, 12.0f);

  CQorinSkeleton empty;
  SkeletonFile noMapper3 = f.file;
  noMapper3.mappedKeys[3] = 0x00990001;
  empty.setData(tools::writeSkeletonFile(noMapper3));
  EXPECT_EQ(empty.getMapperTransform(0x00990001, 0), nullptr);  // slot 3 is empty
}

TEST(CQorinSkeleton, FindBoneIsExact) {
  SkeletonFixture f;
  CQorinSkeleton s;
  s.setData(tools::writeSkeletonFile(f.file));
  EXPECT_EQ(s.findBone("bone_3"), 3);
  EXPECT_EQ(s.findBone("Bone_3"), -1);
  EXPECT_EQ(s.findBone("bone_"), -1);
  EXPECT_EQ(s.findBone(""), -1);
  s.release();
  EXPECT_EQ(s.skeleton, nullptr);
  EXPECT_EQ(s.findBone("bone_3"), -1);
}

TEST(CQorinSkeleton, FilesWithoutASkeleton) {
  SkeletonFixture f;
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
  };
  const Case cases[] = {
      {"no container", [&] {
         SkeletonFile file = f.file;
         file.withContainer = false;
         return tools::writeSkeletonFile(file);
       }},
      {"container without skeletons", [&] {
         SkeletonFile file = f.file;
         file.skeleton = nullptr;
         return tools::writeSkeletonFile(file);
       }},
      {"block offset past the end", [&] {
         auto bytes = tools::writeSkeletonFile(f.file);
         bytes[12] = 0xFF;
         bytes[13] = 0xFF;
         return bytes;
       }},
      {"header only", [&] {
         auto bytes = tools::writeSkeletonFile(f.file);
         bytes.resize(20);
         return bytes;
       }},
  };
  for (const Case& c : cases) {
    CQorinSkeleton s;
    s.setData(c.bytes());
    EXPECT_EQ(s.skeleton, nullptr) << c.name;
    EXPECT_EQ(s.findBone("bone_0"), -1) << c.name;
  }
}

TEST(CQorinSkeleton, EveryCutOfAFileParsesSafely) {
  SkeletonFixture f;
  const auto whole = tools::writeSkeletonFile(f.file);
  for (size_t size = 0; size <= whole.size(); size += 3) {
    CQorinSkeleton s;
    s.setData(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    if (s.skeleton) EXPECT_LE(s.skeleton->bones.size(), 6u);
    s.getMapperTransform(0x00030002, 1);
  }
}

TEST(BoneTransformArithmetic, QuaternionProductAndMultiply) {
  // i j = k, j i = -k.
  expectVec4Near(quaternionProduct({1, 0, 0, 0}, {0, 1, 0, 0}), {0, 0, 1, 0}, 0);
  expectVec4Near(quaternionProduct({0, 1, 0, 0}, {1, 0, 0, 0}), {0, 0, -1, 0}, 0);

  // A parent turned 90 degrees about z and scaled by 3 (its scale does not
  // reach the child's translation) with a child one unit along x.
  const float h = std::sqrt(0.5f);
  BoneTransform parent{{1, 2, 3, 0}, {0, 0, h, h}, {3, 3, 3, 1}};
  BoneTransform child{{1, 0, 0, 0}, {0, 0, 0, 1}, {2, 1, 0.5f, 4}};
  BoneTransform m = multiply(parent, child);
  expectVec4Near(m.translation, {1, 3, 3, 0}, 1e-6f);
  expectVec4Near(m.rotation, {0, 0, h, h}, 1e-7f);
  expectVec4Near(m.scale, {6, 3, 1.5f, 4}, 0);

  // The fourth components follow the formula: w + 2 (c vw + d qw).
  BoneTransform a{{0, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.9f}, {1, 1, 1, 1}};
  BoneTransform b{{1, 2, 3, 2}, {0, 0, 0, 1}, {1, 1, 1, 1}};
  const float d = 0.1f * 1 + 0.2f * 2 + 0.3f * 3, c = 0.9f * 0.9f - 0.5f;
  EXPECT_NEAR(multiply(a, b).translation.w, 1 + 2 * (c * 2 + d * 0.9f), 1e-6f);
  // A general rotation moves the child's translation as a rotation matrix does.
  Vector4 q = axisAngle(1, -2, 0.5f, 1.1f);
  BoneTransform r = multiply({{0, 0, 0, 0}, q, {1, 1, 1, 0}}, {{0.3f, -0.7f, 1.9f, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}});
  Vector4 conj{-q.x, -q.y, -q.z, q.w};
  Vector4 rotated = quaternionProduct(quaternionProduct(q, {0.3f, -0.7f, 1.9f, 0}), conj);
  expectVec4Near({r.translation.x, r.translation.y, r.translation.z, 0}, {rotated.x, rotated.y, rotated.z, 0}, 1e-5f);
}

class SkeletonPoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fillSkeleton(skeleton, 4);
    // bone 2's parent is out of range, bone 3's is bone 1.
    skeleton.parentIndices = {-1, 0, 7, 1};
  }
  hkaSkeleton skeleton;
};

TEST_F(SkeletonPoseTest, ModelSpaceComposesParentsInOrder) {
  SkeletonPose pose;
  EXPECT_EQ(pose.boneCount(), 0u);
  // No bones at all: an identity transform rather than a read past the end.
  EXPECT_TRUE(sameBits(pose.getModelTransform(0), BoneTransform{}));
  pose.setSkeleton(&skeleton);
  ASSERT_EQ(pose.boneCount(), 4u);
  const auto& ref = skeleton.referencePose;
  EXPECT_TRUE(sameBits(pose.getModelTransform(0), ref[0]));
  EXPECT_TRUE(sameBits(pose.getModelTransform(1), multiply(ref[0], ref[1])));
  EXPECT_TRUE(sameBits(pose.getModelTransform(2), ref[2]));  // parent out of range
  EXPECT_TRUE(sameBits(pose.getModelTransform(3), multiply(multiply(ref[0], ref[1]), ref[3])));
  EXPECT_TRUE(sameBits(pose.getModelTransform(99), pose.getModelTransform(0)));

  BoneTransform moved{{5, 0, 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 0}};
  pose.setLocalTransform(0, moved);
  pose.setLocalTransform(99, moved);  // past the pose: ignored
  EXPECT_TRUE(sameBits(pose.getModelTransform(3), multiply(multiply(moved, ref[1]), ref[3])));
}

TEST_F(SkeletonPoseTest, RebindingTheSameSkeletonKeepsTheLocalTransforms) {
  SkeletonPose pose;
  pose.setSkeleton(&skeleton);
  BoneTransform moved{{5, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
  pose.setLocalTransform(1, moved);
  pose.setSkeleton(&skeleton);
  EXPECT_TRUE(sameBits(pose.localTransforms()[1], moved));
  hkaSkeleton other;
  fillSkeleton(other, 2);
  pose.setSkeleton(&other);
  EXPECT_EQ(pose.boneCount(), 2u);
  EXPECT_TRUE(sameBits(pose.localTransforms()[1], other.referencePose[1]));
}

}  // namespace
}  // namespace qorin::test
