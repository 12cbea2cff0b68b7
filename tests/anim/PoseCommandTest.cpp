// qorinview pose, run as the user runs it on a game folder made by the
// writers: its lines against the pose sampled bone by bone in this process.
#include <gtest/gtest.h>

#include <cstdio>

#include "AnimTestSupport.h"
#include "TestSupport.h"
#include "anim/AnimationPose.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::test {
namespace {

// The writer stores the skeleton and animation under these archive paths, and the command receives
// the same strings, so a mismatch in path handling shows up as a failure.
const char* kSklb = "chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb";
const char* kPap = "chara/human/c0101/animation/a0001/bt_common/resident/idle.pap";

// Builds the exact text the command must print. There is one line per bone in reference-pose
// order, giving the index, the name, the model-space translation xyz, the rotation xyzw and the
// scale xyz, each to six decimals. The w components of translation and scale are not printed.
std::string expectedLines(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry,
                          float clock) {
  SkeletonPose pose;
  poseSkeletonPerBone(skeleton, animation, entry, clock, pose);
  std::string out;
  // The bound is the reference pose's size, so every posed bone gets a line.
  for (size_t b = 0; b < skeleton.skeleton->referencePose.size(); ++b) {
    const BoneTransform& m = pose.getModelTransform(static_cast<uint32_t>(b));
    char line[512];
    std::snprintf(line, sizeof line, "%zu %s %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", b,
                  skeleton.skeleton->bones[b].name.c_str(), m.translation.x, m.translation.y, m.translation.z,
                  m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w, m.scale.x, m.scale.y, m.scale.z);
    out += line;
  }
  return out;
}

TEST(PoseCommand, PrintsTheModelSpaceTransformOfEveryBone) {
  hkaSkeleton skeleton;
  tools::fillSampleSkeleton(skeleton, 20);
  hkaSkeletonMapper mapper;
  // The mapper's one simple mapping touches bone 2. The mapper named "0" and mappedKeys[0] are
  // what tie it to a key, so the command's pose differs from the unmapped one checked below.
  mapper.mapping.simpleMappings.push_back({2, 2, {{0.5f, 0, -1, 0}, tools::axisAngleQuaternion(0, 1, 0, 0.5f), {2, 2, 2, 0}}});
  mapper.mapping.extractedMotionMapping = {{0, 0.1f, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
  tools::SkeletonFile sf;
  sf.skeleton = &skeleton;
  sf.skeletonKey = 0x00010065;
  sf.mappedKeys[0] = 0x00030002;
  sf.mappers = {{"0", &mapper}};

  hkaSplineCompressedAnimation walk;
  tools::SampleAnimationOptions o;
  o.tracks = 16;
  o.framesPerBlock = 10;
  tools::makeSampleAnimation(o, walk);
  hkaAnimationBinding binding;
  // Tracks 0 to 7 drive bones 0 to 7, and tracks 8 to 15 drive bones 11 to 18. Bones 8, 9, 10 and
  // 19 of the 20 therefore keep their reference transforms.
  for (int t = 0; t < 16; ++t) binding.trackToBone.push_back(t < 8 ? t : t + 3);
  tools::AnimationFile af;
  af.skeletonId = 2;
  af.skeletonType = 3;
  // Both entries share one animation and binding. "walk" is entry 1, which is why the expected
  // lines below are sampled with entry 1.
  af.entries = {{"cbnm_id0", {0, 0}, &walk, &binding}, {"walk", {0, 0}, &walk, &binding}};

  TempDir game, cwd;
  tools::ArchiveWriter w;
  const auto sklb = tools::writeSkeletonFile(sf);
  const auto pap = tools::writeAnimationFile(af);
  w.addStandard(kSklb, sklb);
  w.addStandard(kPap, pap);
  ASSERT_TRUE(w.write(game.folder()));
  // Each run starts in an empty working directory and names the game folder explicitly. The
  // trailing space lets the per-run arguments be appended directly.
  const std::string run = "cd " + cwd.path().string() + " && " + qorinviewPath() + " pose --game " + game.path().string() + " ";

  // The in-process reference parses the very bytes that went into the archive, so both sides
  // sample identical data.
  CQorinSkeleton skel;
  skel.setData(sklb);
  CQorinAnimation anim;
  anim.setData(pap);

  auto r = runCommand(run + kSklb + " --pap " + kPap + " --anim walk --time 1.3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expectedLines(skel, &anim, 1, 1.3f));
  // One output line for each of the 20 bones of the sample skeleton.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20);
  // The mapper correction is in the output.
  tools::SkeletonFile unmapped = sf;
  unmapped.mappers.clear();
  CQorinSkeleton plain;
  plain.setData(tools::writeSkeletonFile(unmapped));
  // The same skeleton re-encoded without mappers must give different text, which shows the mapper
  // correction reaches the output.
  EXPECT_NE(r.out, expectedLines(plain, &anim, 1, 1.3f));

  r = runCommand(run + kSklb);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Without --pap the reference pose is printed. That pose is compared with an animation sampled
  // at time 0, and the two must differ, so output equal to that sampled pose would mean animation
  // data was applied.
  EXPECT_EQ(r.out, expectedLines(skel, nullptr, -1, 0));
  EXPECT_NE(r.out, expectedLines(skel, &anim, 1, 0));

  struct Failure {
    std::string args;
    std::string message;
  };
  // Each bad invocation must exit with 1, print nothing on stdout, and name the offending item in
  // stderr. The last case gives --anim with no --pap.
  const Failure failures[] = {
      {"chara/missing.sklb", "chara/missing.sklb"},
      {std::string(kPap), kPap},  // an animation file is no skeleton
      {std::string(kSklb) + " --pap chara/missing.pap --anim walk", "chara/missing.pap"},
      {std::string(kSklb) + " --pap " + kPap + " --anim run", "run"},
      {std::string(kSklb) + " --anim walk", "pap"},
  };
  for (const Failure& f : failures) {
    r = runCommand(run + f.args);
    EXPECT_EQ(r.exitCode, 1) << f.args;
    EXPECT_EQ(r.out, "") << f.args;
    EXPECT_NE(r.err.find(f.message), std::string::npos) << f.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace qorin::test
