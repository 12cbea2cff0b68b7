#pragma once
// Encodes transform tracks into a spline-compressed animation: per block and
// track, a translation, rotation and scale section, each absent (default),
// constant (static) or a B-spline of degree 1 to 3 with quantized control
// points, in any of the scalar and rotation formats.
#include <cstdint>
#include <vector>

#include "anim/HavokObjects.h"
#include "anim/SplineFormats.h"

namespace qorin::tools {

enum class Component { Default, Static, Spline };

// A B-spline: n + 1 control points and n + degree + 2 knots (in frames of the
// block, non-decreasing).
struct SplineCurve {
  int degree = 1;
  std::vector<uint8_t> knots;
  std::vector<Vector4> controlPoints;
};

// A clamped curve through `points` spread over frames 0..lastFrame: degree + 1
// equal knots at each end, interior knots evenly spaced. With degree 1 and one
// point per frame the curve passes through every point at its frame.
SplineCurve clampedCurve(const std::vector<Vector4>& points, int degree, int lastFrame);

struct VectorSection {
  Component modes[3] = {Component::Default, Component::Default, Component::Default};
  Vector4 staticValue{0, 0, 0, 0};  // the static components' values
  SplineCurve curve;                // the spline components' values (x, y, z)
  spline::ScalarFormat format = spline::kScalar16;
};

struct RotationSection {
  Component mode = Component::Default;  // Default: the identity
  Vector4 staticValue{0, 0, 0, 1};
  SplineCurve curve;
  spline::RotationFormat format = spline::kThreeComponent48;
};

struct TrackBlock {
  VectorSection translation;
  RotationSection rotation;
  VectorSection scale;
};

struct SplineAnimationPlan {
  float frameDuration = 1.0f / 30.0f;
  int maxFramesPerBlock = 256;
  int frameCount = 0;                        // 0: blocks x (maxFramesPerBlock - 1) + 1
  std::vector<std::vector<TrackBlock>> blocks;  // [block][track]
  uint32_t extraMaskBytes = 0;               // bytes after the masks, inside the mask area
};

// Fills the animation's frame layout, block offsets and data. Throws when the
// blocks do not all have the same number of tracks or a curve is malformed.
void encodeSplineAnimation(const SplineAnimationPlan& plan, hkaSplineCompressedAnimation& out);

// The quantized forms, exposed so tests can predict decoded values.
uint32_t quantizeScalar(float value, float minValue, float maxValue, spline::ScalarFormat format);
std::vector<uint8_t> encodeRotation(spline::RotationFormat format, const Vector4& q);

}  // namespace qorin::tools
