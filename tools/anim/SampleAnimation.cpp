/*
 * Generates deterministic test content from the options alone: a binary-tree skeleton with varied
 * reference poses, and a spline animation plan handed to the spline encoder. Successive tracks
 * cycle through formats, component kinds and curve degrees by track and block number.
 */
#include "tools/anim/SampleAnimation.h"

#include <cmath>
#include <string>

namespace qorin::tools {

using namespace spline;

Vector4 axisAngleQuaternion(float x, float y, float z, float angle) {
  const float length = std::sqrt(x * x + y * y + z * z);
  // Dividing by the axis length normalises it, giving a unit quaternion for any nonzero axis;
  // angle 0 gives (0, 0, 0, 1).
  const float s = std::sin(angle / 2) / length;
  return {x * s, y * s, z * s, std::cos(angle / 2)};
}

void fillSampleSkeleton(hkaSkeleton& skeleton, int count) {
  skeleton.name = "sample_skeleton";
  skeleton.parentIndices.clear();
  skeleton.bones.clear();
  skeleton.referencePose.clear();
  for (int i = 0; i < count; ++i) {
    // Every parent precedes its children: bones 1 and 2 hang from 0, bones 3 and 4 from 1.
    skeleton.parentIndices.push_back(i == 0 ? -1 : (i - 1) / 2);
    skeleton.bones.push_back({"bone_" + std::to_string(i), 0});
    const float f = static_cast<float>(i);
    skeleton.referencePose.push_back({{0.02f * f, 0.1f, -0.01f * f, 0},
                                      axisAngleQuaternion(1.0f, 0.5f + 0.01f * f, -0.2f, 0.05f * f),
                                      {1.0f, 1.0f + 0.001f * f, 1.0f, 0}});
  }
}

namespace {

TrackBlock sampleTrack(int t, int block, const SampleAnimationOptions& o) {
  TrackBlock track;
  // With seed 0, track 4 of block 1 gets seed 11, degree 2 and 4 points. It also gets a static
  // translation, as 4 % 5 == 4.
  const int seed = o.seed + 7 * block + t;
  const int degree = 1 + t % 3;
  // Always at least degree + 1 control points, the minimum a clamped curve of that degree needs.
  const int points = degree + 1 + (t + block) % 4;
  const auto curveOf = [&](auto value, int curveDegree, int count) {
    std::vector<Vector4> p;
    for (int i = 0; i < count; ++i) p.push_back(value(i));
    return clampedCurve(p, curveDegree, o.framesPerBlock);
  };

  if (t % 5 == 4) {
    for (auto& m : track.translation.modes) m = Component::Static;
    track.translation.staticValue = {0.1f * seed, -0.2f, 0.3f, 0};
  } else {
    for (auto& m : track.translation.modes) m = Component::Spline;
    track.translation.format = t % 2 ? kScalar8 : kScalar16;
    track.translation.curve = curveOf(
        [&](int i) {
          const float x = static_cast<float>(i);
          return Vector4{std::sin(0.9f * x + seed), 0.5f * std::cos(0.4f * x * (1 + seed % 5)), 0.05f * x - 0.1f, 0};
        },
        degree, points);
  }

  track.rotation.format = static_cast<RotationFormat>(t % kRotationFormatCount);
  if (t % 11 == 10) {
    track.rotation.mode = Component::Default;
  } else if (t % 7 == 6) {
    track.rotation.mode = Component::Static;
    track.rotation.staticValue = axisAngleQuaternion(0.3f, 1.0f, 0.2f, 0.4f + 0.1f * seed);
  } else {
    track.rotation.mode = Component::Spline;
    track.rotation.curve = curveOf(
        [&](int i) { return axisAngleQuaternion(1.0f + seed % 3, 0.5f, -0.3f, 0.15f * i + 0.05f * seed); },
        1 + (t + 1) % 3, points + 1);
  }

  switch (t % 3) {
    case 0:
      track.scale.modes[0] = Component::Static;
      track.scale.staticValue = {1.25f, 0, 0, 0};
      break;
    case 1:
      track.scale.modes[1] = Component::Spline;
      track.scale.format = t % 2 ? kScalar16 : kScalar8;
      // Here t % 3 == 1, so the degree 1 + (t + 2) % 3 is always 1.
      track.scale.curve = curveOf([&](int i) { return Vector4{0, 1.0f + 0.02f * i * (1 + seed % 4), 0, 0}; },
                                  1 + (t + 2) % 3, points);
      break;
    default:
      break;  // absent: the default scale
  }
  return track;
}

}  // namespace

SplineAnimationPlan sampleAnimationPlan(const SampleAnimationOptions& o) {
  SplineAnimationPlan plan;
  plan.frameDuration = o.frameDuration;
  // One more than the span each curve is clamped over.
  plan.maxFramesPerBlock = o.framesPerBlock + 1;
  for (int b = 0; b < o.blocks; ++b) {
    std::vector<TrackBlock> tracks;
    // The block number feeds seed and point count, so the same track differs between blocks.
    for (int t = 0; t < o.tracks; ++t) tracks.push_back(sampleTrack(t, b, o));
    plan.blocks.push_back(std::move(tracks));
  }
  return plan;
}

void makeSampleAnimation(const SampleAnimationOptions& options, hkaSplineCompressedAnimation& out) {
  encodeSplineAnimation(sampleAnimationPlan(options), out);
}

}  // namespace qorin::tools
