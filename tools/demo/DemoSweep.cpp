/*
 * Builds swept limb surfaces: limbPoints turns named joints into control points with blended bone
 * weights, sampleChain interpolates those into closely spaced rings, and mix blends weight lists
 * along the way. Each ring's frame is carried over from the ring before it, so rings are framed
 * strictly in order.
 */
#include "tools/demo/DemoSweep.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qorin::demo {

Skin rigid(int bone) { return {{bone, 1.0f}}; }

// Scales a's weights by 1 - t and b's by t, merges entries for the same bone and drops weights at
// or below zero: mix(rigid(3), rigid(5), 0.25) gives bone 3 at 0.75 and bone 5 at 0.25. The list
// is not cut to four entries here.
Skin mix(const Skin& a, const Skin& b, float t) {
  Skin out;
  auto addTo = [&](int bone, float w) {
    if (w <= 0) return;
    for (auto& [b2, w2] : out)
      if (b2 == bone) {
        w2 += w;
        return;
      }
    out.push_back({bone, w});
  };
  for (auto& [bone, w] : a) addTo(bone, w * (1 - t));
  for (auto& [bone, w] : b) addTo(bone, w * t);
  return out;
}

namespace {
float smooth(float x) { return x * x * (3 - 2 * x); }

// The frame's first axis: the model's x where the chain allows (so a
// trunk's widths lie across the body), z for chains running along x.
Vec3 firstAxis(Vec3 tangent) {
  Vec3 ref = std::fabs(tangent.x) < 0.8f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  return normalize(ref - tangent * dot(ref, tangent));
}
}  // namespace

Chain sampleChain(const std::vector<ChainPoint>& points, float step) {
  if (points.size() < 2) throw std::logic_error("a chain needs two points");
  Chain chain;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const ChainPoint& a = points[i];
    const ChainPoint& b = points[i + 1];
    chain.ringOfPoint.push_back(static_cast<int>(chain.rings.size()));
    // Each segment gets at least one ring, starting at its first point: a segment of length 0.25
    // with step 0.1 gives three rings at t = 0, 1/3 and 2/3, and its end point becomes the next
    // segment's first ring.
    const int count = std::max(1, static_cast<int>(std::ceil(length(b.centre - a.centre) / step)));
    for (int r = 0; r < count; ++r) {
      const float t = static_cast<float>(r) / count;
      Ring ring;
      ring.centre = a.centre + (b.centre - a.centre) * t;
      ring.across = a.across + (b.across - a.across) * t;
      ring.deep = a.deep + (b.deep - a.deep) * t;
      ring.skin = mix(a.skin, b.skin, smooth(t));
      chain.rings.push_back(ring);
    }
  }
  const ChainPoint& last = points.back();
  // Segments stop short of their ends, so the last point is added on its own; its axes are filled
  // in by the loop below.
  chain.ringOfPoint.push_back(static_cast<int>(chain.rings.size()));
  chain.rings.push_back({last.centre, {}, {}, last.across, last.deep, last.skin});

  // Frames carried from ring to ring by the smallest turn, so the surface
  // does not twist along the chain.
  const size_t n = chain.rings.size();
  Vec3 across;
  for (size_t i = 0; i < n; ++i) {
    // The tangent is a central difference, one-sided at both ends; the previous across axis is
    // projected off it, which keeps the turn between frames minimal.
    const Vec3 before = chain.rings[i > 0 ? i - 1 : i].centre;
    const Vec3 after = chain.rings[i + 1 < n ? i + 1 : i].centre;
    const Vec3 tangent = normalize(after - before);
    across = i == 0 ? firstAxis(tangent) : normalize(across - tangent * dot(across, tangent));
    chain.rings[i].axisAcross = across;
    chain.rings[i].axisDeep = cross(tangent, across);
  }
  return chain;
}

// Needs at least one joint and one radius, and radii past the end reuse the last one; with a
// single joint the tip runs down negative y.
std::vector<ChainPoint> limbPoints(const SkeletonDef& skeleton, const std::vector<std::string>& joints,
                                   const std::vector<float>& radii, float tipLength, int rootBone, float blend) {
  const size_t n = joints.size();
  std::vector<int> bones;
  std::vector<Vec3> at;
  for (const auto& name : joints) {
    bones.push_back(skeleton.find(name));
    at.push_back(skeleton.position(name));
  }
  const Vec3 lastDirection = n >= 2 ? normalize(at[n - 1] - at[n - 2]) : Vec3{0, -1, 0};
  at.push_back(at[n - 1] + lastDirection * tipLength);
  auto radius = [&](size_t i) { return radii[std::min(i, radii.size() - 1)]; };

  std::vector<ChainPoint> points;
  for (size_t i = 0; i < n; ++i) {
    const Skin own = rigid(bones[i]);
    const int before = i > 0 ? bones[i - 1] : rootBone;
    const Skin atJoint = before >= 0 ? mix(own, rigid(before), 0.5f) : own;
    const float r0 = radius(i), r1 = radius(i + 1);
    points.push_back({at[i], r0, r0, atJoint});
    for (float t : {blend, 1 - blend}) {
      const float r = r0 + (r1 - r0) * t;
      points.push_back({at[i] + (at[i + 1] - at[i]) * t, r, r, own});
    }
  }
  const float tip = radius(n);
  points.push_back({at[n], tip, tip, rigid(bones[n - 1])});
  return points;
}

}  // namespace qorin::demo
