#pragma once
// Made-up but realistic animation content for tests and benchmarks: skeletons
// of any size and spline animations whose tracks move through every scalar
// and rotation format, every component kind and degrees 1 to 3.
#include <cstdint>
#include <vector>

#include "anim/HavokObjects.h"
#include "tools/anim/SplineAnimationEncoder.h"

namespace qorin::tools {

// A rotation of angle radians about the axis (x, y, z), as a quaternion.
Vector4 axisAngleQuaternion(float x, float y, float z, float angle);

// A skeleton of `count` bones named "bone_<i>": bone 0 the root, bone i the
// child of bone (i - 1) / 2, each with its own reference transform.
void fillSampleSkeleton(hkaSkeleton& skeleton, int count);

struct SampleAnimationOptions {
  int tracks = 8;
  int blocks = 3;
  int framesPerBlock = 30;  // maxFramesPerBlock - 1
  float frameDuration = 1.0f / 30.0f;
  int seed = 0;
};

// Track t of every block: a translation spline of degree 1 + t % 3 in scalar
// format t % 2 (every fifth track static instead), a rotation in format t % 6
// (spline, static every seventh, identity every eleventh), and a scale that is
// static on x only, a spline on y only, or absent, in turn.
SplineAnimationPlan sampleAnimationPlan(const SampleAnimationOptions& options);
void makeSampleAnimation(const SampleAnimationOptions& options, hkaSplineCompressedAnimation& out);

}  // namespace qorin::tools
