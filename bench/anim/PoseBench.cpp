// Posing a 250-bone skeleton from a 3-block animation with 250 tracks, one
// frame per iteration at 60 frames a second: sampled bone by bone (a walk of
// the block per bone) and with one walk of the block for every bone.
#include <benchmark/benchmark.h>

#include "anim/AnimationPose.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SampleAnimation.h"
#include "tools/anim/SkeletonFileWriter.h"

namespace {

using namespace qorin;

constexpr int kBones = 250;

struct Scene {
  CQorinSkeleton skeleton;
  CQorinAnimation animation;

  Scene() {
    hkaSkeleton bones;
    tools::fillSampleSkeleton(bones, kBones);
    // A mapper as the game's cross-skeleton animations have: some bones
    // mapped, the rest taking the extracted motion.
    hkaSkeletonMapper mapper;
    for (int b = 0; b < kBones; b += 3)
      mapper.mapping.simpleMappings.push_back(
          {b, b, {{0.01f * b, 0, 0, 0}, tools::axisAngleQuaternion(0, 1, 0, 0.001f * b), {1, 1, 1, 0}}});
    tools::SkeletonFile sf;
    sf.skeleton = &bones;
    sf.skeletonKey = 0x00010065;
    sf.mappedKeys[0] = 0x00030002;
    sf.mappers = {{"0", &mapper}};
    skeleton.setData(tools::writeSkeletonFile(sf));

    hkaSplineCompressedAnimation walk;
    tools::SampleAnimationOptions o;
    o.tracks = kBones;
    o.blocks = 3;
    o.framesPerBlock = 30;
    tools::makeSampleAnimation(o, walk);
    hkaAnimationBinding binding;
    for (int t = 0; t < kBones; ++t) binding.trackToBone.push_back(t);
    tools::AnimationFile af;
    af.skeletonId = 2;
    af.skeletonType = 3;
    af.entries = {{"walk", {0, 0}, &walk, &binding}};
    animation.setData(tools::writeAnimationFile(af));
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

template <typename Pose>
void runFrames(benchmark::State& state, Pose pose) {
  Scene& s = scene();
  SkeletonPose out;
  float clock = 0.0f;
  for (auto _ : state) {
    pose(s.skeleton, &s.animation, 0, clock, out);
    benchmark::DoNotOptimize(out.getModelTransform(kBones - 1));
    clock += 1.0f / 60.0f;
  }
  state.SetLabel("250 bones, 250 tracks, 3 blocks");
}

void PoseFrameBoneByBone(benchmark::State& state) { runFrames(state, poseSkeletonPerBone); }
void PoseFrameOneWalk(benchmark::State& state) { runFrames(state, poseSkeleton); }

BENCHMARK(PoseFrameBoneByBone)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoseFrameOneWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
