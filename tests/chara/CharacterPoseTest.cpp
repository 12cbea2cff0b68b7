// Posing a character: animation choice by name, the clock's wrapping, the
// face and hair attachment, the joint matrices with and without the race
// deformation, the Shift keys, and the bounds the camera frames.
#include <cmath>

#include "CharaFixture.h"
#include "anim/AnimationPose.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/HumanIds.h"
#include "platform/math/D3DXMath.h"

namespace qorin::test {
namespace {

using tools::kBoneKao;
using tools::kBoneKosi;

constexpr float kTolerance = 2e-3f;  // rotations are stored quantized

Vector3 apply(const Matrix& m, Vector3 p) {
  Vector3 out;
  vec3TransformCoord(out, p, m);
  return out;
}

void expectPoint(Vector3 got, Vector3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

class CharacterPose : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    useSample();
  }
  void build(int sex = 0) {
    HumanParams block = tools::sampleDressedHuman(sex);
    deriveHumanIds(block);
    ASSERT_TRUE(human.setParameters(block));
  }
  CQorinCharactorHuman human;
};

TEST_F(CharacterPose, SelectsTheFirstEntryOfThatNameInLoadOrder) {
  build();
  EXPECT_TRUE(human.selectAnimation("walk"));
  EXPECT_EQ(human.currentAnimation(), human.animations()[0].get());
  EXPECT_EQ(human.currentAnimationIndex(), 1);
  EXPECT_TRUE(human.selectAnimation("emote/dance05_loop"));
  EXPECT_EQ(human.currentAnimation(), human.animations()[1].get());
  // The same file again: the first loaded still wins.
  ASSERT_TRUE(human.addAnimation("chara/human/c0101/animation/a0001/resident/idle.pap"));
  EXPECT_TRUE(human.selectAnimation("idle"));
  EXPECT_EQ(human.currentAnimation(), human.animations()[0].get());
  EXPECT_FALSE(human.selectAnimation("Idle"));
  EXPECT_EQ(human.currentAnimation(), nullptr);
  EXPECT_EQ(human.currentAnimationIndex(), -1);
  EXPECT_FALSE(human.addAnimation("chara/human/c0101/animation/a0001/resident/none.pap"));
  EXPECT_EQ(human.animations().size(), 3u);
}

// A load table name ending in "*" is written into its path as it stands, and
// that path is read like any other: missing, it is a failed attempt with the
// reader's own trace; present, its animations are the character's.
TEST_F(CharacterPose, ALoadTablePatternPathIsReadAsItStands) {
  build();
  const std::string pattern = "chara/human/c0101/animation/a0001/bt_common/emote/dance*.pap";
  const size_t tried = human.animationAttempts().size();
  {
    test::TraceCapture trace;
    EXPECT_FALSE(human.addAnimation(pattern));
    ASSERT_EQ(human.animationAttempts().size(), tried + 1);
    EXPECT_EQ(human.animationAttempts().back(), std::make_pair(pattern, false));
    EXPECT_NE(trace.all().find("Error! Load buffer: " + pattern + "\r\n"), std::string::npos) << trace.all();
  }

  std::vector<uint8_t> dance;
  ASSERT_NE(readFile("chara/human/c0101/animation/a0001/bt_common/emote/dance05_loop.pap", dance), 0u);
  tools::ArchiveWriter writer;
  tools::addSampleGame(writer);
  writer.addStandard(pattern, dance);
  startAfresh();
  use(writer);
  CQorinCharactorHuman again;
  HumanParams block = tools::sampleDressedHuman(0);
  deriveHumanIds(block);
  ASSERT_TRUE(again.setParameters(block));
  const size_t files = again.animations().size();
  EXPECT_TRUE(again.addAnimation(pattern));
  EXPECT_EQ(again.animations().size(), files + 1);
  EXPECT_EQ(again.animationAttempts().back(), std::make_pair(pattern, true));
}

TEST_F(CharacterPose, WrapsTheClockIntoTheEntry) {
  build();
  EXPECT_FLOAT_EQ(human.update(7.5f), 7.5f);  // nothing plays: the time as given
  ASSERT_TRUE(human.selectAnimation("idle"));  // 2 s
  const struct {
    float time, wrapped;
  } kCases[] = {{5.0f, 1.0f}, {4.0f, 2.0f}, {-1.0f, -1.0f}, {0.5f, 0.5f}, {2.0f, 2.0f}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(human.update(c.time), c.wrapped) << c.time;
}

TEST_F(CharacterPose, JointMatricesFollowTheAnimationAndTheShiftKey) {
  build();
  Matrix m;
  // At rest every joint matrix is the identity.
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, kBoneKosi, m));
  expectPoint(apply(m, {1, 1, 0}), {1, 1, 0}, "rest");

  ASSERT_TRUE(human.selectAnimation("idle"));
  human.update(0.5f);
  // The hips turn a quarter about z around their own origin at (0, 1, 0).
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, kBoneKosi, m));
  expectPoint(apply(m, {1, 1, 0}), {0, 2, 0}, "hips");
  expectPoint(apply(m, {0, 1, 0}), {0, 1, 0}, "hips origin");
  // The neck follows its parent: its rest point (0, 1.5, 0) swings to (-0.5, 1, 0).
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, tools::kBoneKubi, m));
  expectPoint(apply(m, {0, 1.5f, 0}), {-0.5f, 1, 0}, "neck");

  // The reference pose, while the clock still wraps.
  human.setPoseOptions({.referencePose = true});
  EXPECT_FLOAT_EQ(human.update(5.0f), 1.0f);
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, kBoneKosi, m));
  expectPoint(apply(m, {1, 1, 0}), {1, 1, 0}, "right shift");
}

TEST_F(CharacterPose, FaceAndHairHangFromTheHeadBone) {
  build();
  ASSERT_TRUE(human.selectAnimation("idle"));
  human.update(0.5f);
  const BoneTransform head = human.animatedPose(kRoleBase).getModelTransform(kBoneKao);
  // Hips (0, 1, 0) turned about z carry the neck to (-0.5, 1, 0) and the head to (-0.7, 1, 0).
  EXPECT_NEAR(head.translation.x, -0.7f, kTolerance);
  EXPECT_NEAR(head.translation.y, 1.0f, kTolerance);

  // Face skeleton: j_kao is bone 0; hair skeleton: bone 1.
  const BoneTransform& face = human.animatedPose(kRoleFace).localTransforms()[0];
  const BoneTransform& hair = human.animatedPose(kRoleHair).localTransforms()[1];
  for (const BoneTransform* t : {&face, &hair}) {
    EXPECT_FLOAT_EQ(t->translation.x, head.translation.x);
    EXPECT_FLOAT_EQ(t->rotation.z, head.rotation.z);
    EXPECT_FLOAT_EQ(t->rotation.w, head.rotation.w);
  }
  // The face model's joints use the face skeleton: its j_kao matrix is the head's.
  Matrix m;
  ASSERT_TRUE(human.getJointMatrix(kSlotFace, 0, m));
  const Matrix expected = toMatrix(head);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected.m[r][c], 1e-5f);
  // The hair's other bone is not attached and stays at rest.
  ASSERT_TRUE(human.getJointMatrix(kSlotHair, 0, m));
  expectPoint(apply(m, {0, 0.1f, 0}), {0, 0.1f, 0}, "hair root");
  EXPECT_EQ(human.modelOwner().findJoint(kSlotHair, "j_kao"), 1);
  EXPECT_EQ(human.modelOwner().findJoint(kSlotBody, "j_kao"), kBoneKao);
  EXPECT_EQ(human.modelOwner().findJoint(kSlotBody, "j_none"), -1);
}

TEST_F(CharacterPose, BorrowedPiecesAreBentToTheWearersRace) {
  build(1);  // race 201 wears the 101 body of e0001
  ASSERT_EQ(human.parameters().modelRace[kSlotBody], 101);
  Matrix m;
  // At rest, the borrowed body's hips move by the deformer's shift; bones the
  // deformer leaves alone, and the race's own pieces, do not move.
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, kBoneKosi, m));
  expectPoint(apply(m, {1, 1, 0}), {1 + tools::kDeformerShift, 1, 0}, "borrowed hips");
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, tools::kBoneRoot, m));
  expectPoint(apply(m, {1, 1, 0}), {1, 1, 0}, "root");
  ASSERT_TRUE(human.getJointMatrix(kSlotHair, 1, m));
  expectPoint(apply(m, {1, 1, 0}), {1, 1, 0}, "own hair");
  // Without deformation the borrowed piece shows unbent.
  human.setPoseOptions({.noDeformation = true});
  ASSERT_TRUE(human.getJointMatrix(kSlotBody, kBoneKosi, m));
  expectPoint(apply(m, {1, 1, 0}), {1, 1, 0}, "left shift");
}

TEST_F(CharacterPose, NoSkeletonGivesNoJointMatrix) {
  CQorinCharactorHuman empty;
  Matrix m;
  m.m[0][0] = 7;
  EXPECT_FALSE(empty.getJointMatrix(kSlotBody, 0, m));
  EXPECT_EQ(m.m[0][0], 7);
  EXPECT_FLOAT_EQ(empty.update(3.0f), 3.0f);
  // A skeleton file that is missing: a skeleton without bones, nothing to pose.
  MonsterParams block;
  block.modelId = 77;
  block.bodyId = 1;
  CQorinCharactorMonster monster;
  ASSERT_TRUE(monster.setParameters(block));
  ASSERT_NE(monster.skeleton(kRoleBase), nullptr);
  EXPECT_FALSE(monster.skeleton(kRoleBase)->hasData());
  EXPECT_TRUE(monster.getJointMatrix(0, 0, m));
  EXPECT_EQ(monster.modelOwner().findJoint(0, "n_root"), -1);
}

TEST_F(CharacterPose, BoundsAreTheUnionOfTheLoadedModels) {
  CQorinCharactorHuman empty;
  BoundingBox box;
  box.minimum = {0, 0, 0, 0};
  empty.computeBounds(box);
  EXPECT_EQ(box.minimum.x, 10);
  EXPECT_EQ(box.minimum.w, 1);
  EXPECT_EQ(box.maximum.y, -10);

  build();
  human.computeBounds(box);
  // The pieces reach from the feet (0) to the hair's top (2.1).
  EXPECT_FLOAT_EQ(box.minimum.x, -0.5f);
  EXPECT_FLOAT_EQ(box.minimum.y, 0.0f);
  EXPECT_FLOAT_EQ(box.maximum.y, 2.1f);
  EXPECT_FLOAT_EQ(box.maximum.z, 0.5f);
  EXPECT_FLOAT_EQ(box.maximum.w, 1.0f);
}

}  // namespace
}  // namespace qorin::test
