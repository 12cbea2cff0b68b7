#pragma once
// Shared pieces of the skeleton and animation tests: transforms, skeletons and
// animations built with the writers, and an independent B-spline evaluation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "anim/BoneTransform.h"
#include "anim/HavokObjects.h"
#include "anim/SplineFormats.h"
#include "tools/anim/SplineAnimationEncoder.h"

namespace qorin::test {

inline Vector4 axisAngle(float x, float y, float z, float angle) {
  float len = std::sqrt(x * x + y * y + z * z);
  float s = std::sin(angle / 2) / len;
  return {x * s, y * s, z * s, std::cos(angle / 2)};
}

inline BoneTransform makeTransform(Vector4 t, Vector4 r, Vector4 s) { return {t, r, s}; }

inline void expectVec4Near(const Vector4& a, const Vector4& b, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
  EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

inline void expectTransformNear(const BoneTransform& a, const BoneTransform& b, float tolerance,
                                const std::string& what = "") {
  expectVec4Near(a.translation, b.translation, tolerance, what + " translation");
  expectVec4Near(a.rotation, b.rotation, tolerance, what + " rotation");
  expectVec4Near(a.scale, b.scale, tolerance, what + " scale");
}

inline bool sameBits(const BoneTransform& a, const BoneTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A skeleton of `count` bones named "bone_<i>", each the child of the one
// before (bone 0 a root), with distinct reference transforms.
inline void fillSkeleton(hkaSkeleton& s, int count) {
  s.name = "test_skeleton";
  for (int i = 0; i < count; ++i) {
    s.parentIndices.push_back(i - 1);
    s.bones.push_back({"bone_" + std::to_string(i), static_cast<uint8_t>(i % 2)});
    s.referencePose.push_back(makeTransform({0.1f * i, 1.0f, -0.05f * i, 0}, axisAngle(1, 2, 3, 0.01f * i),
                                            {1.0f + 0.01f * i, 1, 1, 0}));
  }
}

// The value a B-spline takes at x (in frames), evaluated by de Boor's
// algorithm in double precision; at or past the last knot, the limit from the
// left.
inline Vector4 referenceSpline(int p, const std::vector<uint8_t>& knots, const std::vector<Vector4>& points, double x) {
  const int n = static_cast<int>(points.size()) - 1;
  int span = p;
  if (x >= knots[n + 1]) {
    span = n;
    while (span > p && knots[span] >= knots[n + 1]) --span;
  } else {
    while (span < n && x >= knots[span + 1]) ++span;
  }
  std::vector<std::array<double, 4>> d(p + 1);
  for (int j = 0; j <= p; ++j) {
    const Vector4& c = points[span - p + j];
    d[j] = {c.x, c.y, c.z, c.w};
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      int i = span - p + j;
      double denom = knots[i + p - r + 1] - knots[i];
      double alpha = denom == 0 ? 0 : (x - knots[i]) / denom;
      for (int c = 0; c < 4; ++c) d[j][c] = (1 - alpha) * d[j - 1][c] + alpha * d[j][c];
    }
  }
  return {static_cast<float>(d[p][0]), static_cast<float>(d[p][1]), static_cast<float>(d[p][2]),
          static_cast<float>(d[p][3])};
}

// The control points as the decoder sees them after quantization.
inline std::vector<Vector4> quantizedPoints(const tools::VectorSection& s) {
  std::vector<Vector4> out = s.curve.controlPoints;
  for (int c = 0; c < 3; ++c) {
    if (s.modes[c] != tools::Component::Spline) continue;
    float lo = (&s.curve.controlPoints[0].x)[c], hi = lo;
    for (const auto& p : s.curve.controlPoints) {
      lo = std::min(lo, (&p.x)[c]);
      hi = std::max(hi, (&p.x)[c]);
    }
    for (auto& p : out) (&p.x)[c] = spline::dequantize(tools::quantizeScalar((&p.x)[c], lo, hi, s.format), s.format, lo, hi);
  }
  return out;
}

inline std::vector<Vector4> quantizedRotations(const tools::RotationSection& s) {
  std::vector<Vector4> out;
  for (const auto& q : s.curve.controlPoints) {
    const std::vector<uint8_t> bytes = tools::encodeRotation(s.format, q);
    out.push_back(spline::decodeRotation(s.format, ByteView(bytes.data(), bytes.size())));
  }
  return out;
}

}  // namespace qorin::test
