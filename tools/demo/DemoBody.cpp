/*
 * Builds the demo human's body and garment surfaces from its skeleton. bodyChains samples rings
 * along the trunk and the two arms and legs from bone positions, and records the ring indices of
 * the joints and body levels. The sweep functions take ranges between those indices and sweep an
 * ellipse profile widened by `grow`: garments use grow > 0, which also tucks their open ends, and
 * balls are added at joints. The Region functions give point tests marking which parts of an
 * under-layer lie covered. bodyChains must run first, because each of the other functions reads
 * its indices.
 */
#include "tools/demo/DemoBody.h"

#include <algorithm>
#include <cmath>

#include "tools/demo/DemoScale.h"

namespace qorin::demo {
namespace {

constexpr float k = kHumanScale;
// Rings closer than this to the edge of a layer hanging over them count as
// visible: at the edge the under-layer may show as it would on any garment.
constexpr float kCoverMargin = 0.07f * k;
// Finer at a larger scale of the demo.
float ringStep() { return 0.012f / static_cast<float>(demoScale().detail); }
constexpr float kJointBlend = 0.35f;  // of each segment, either side of a joint
// The sides around each ring also scale with detail, so a detail of 2 gives 40 around the trunk
// and 28 around each limb.
int trunkSides() { return 20 * demoScale().detail; }
int limbSides() { return 14 * demoScale().detail; }

Chain trunkChain(const SkeletonDef& s, BodyChains& b) {
  const int kosi = s.find("j_kosi"), a = s.find("j_sebo_a"), sb = s.find("j_sebo_b"), c = s.find("j_sebo_c"),
            kubi = s.find("j_kubi"), kao = s.find("j_kao");
  const Vec3 hips = s.position(kosi);
  // There are eight points from below the hips to above the head. The middle points take half of
  // each neighbouring bone's skin, so the spine bends across two bones and never folds at a single
  // one.
  const std::vector<ChainPoint> points = {
      {hips + Vec3{0, -0.16f, 0} * k, 0.09f * k, 0.075f * k, rigid(kosi)},
      {hips + Vec3{0, -0.06f, 0} * k, 0.165f * k, 0.11f * k, rigid(kosi)},
      {s.position(a), 0.13f * k, 0.10f * k, mix(rigid(kosi), rigid(a), 0.5f)},
      {s.position(sb), 0.14f * k, 0.105f * k, mix(rigid(a), rigid(sb), 0.5f)},
      {s.position(c), 0.165f * k, 0.115f * k, mix(rigid(sb), rigid(c), 0.5f)},
      {s.position(c) + Vec3{0, 0.10f, 0} * k, 0.14f * k, 0.095f * k, rigid(c)},
      {s.position(kubi) + Vec3{0, -0.01f, 0} * k, 0.055f * k, 0.05f * k, mix(rigid(c), rigid(kubi), 0.5f)},
      {s.position(kao) + Vec3{0, 0.05f, 0} * k, 0.048f * k, 0.048f * k, mix(rigid(kubi), rigid(kao), 0.5f)},
  };
  Chain chain = sampleChain(points, ringStep());
  // ringOfPoint maps a point index to the ring sampled at it, so the named levels are points 0, 1,
  // 2, 6 and 7. Points 3 to 5 get no name.
  b.crotch = chain.ringOfPoint[0];
  b.hip = chain.ringOfPoint[1];
  b.waist = chain.ringOfPoint[2];
  b.neckBase = chain.ringOfPoint[6];
  b.neckTop = chain.ringOfPoint[7];
  return chain;
}

// Returns -1 for a chain with no rings.
int lastRing(const Chain& c) { return static_cast<int>(c.rings.size()) - 1; }

SweepStyle style(Band band, bool closeFirst, bool closeLast, bool tuckFirst, bool tuckLast) {
  SweepStyle s;
  s.band = band;
  s.closeFirst = closeFirst;
  s.closeLast = closeLast;
  s.tuckFirst = tuckFirst;
  s.tuckLast = tuckLast;
  return s;
}

// A ball at a joint, fixed to the bone below it: the joint turns about its
// centre, so the ball stays whole in every pose and fills the inside of the
// bend, where the blended surface folds over itself.
void jointBall(MeshBuilder& m, const Chain& chain, int ring, int bone, float grow, Band band) {
  // The smaller of the ring's two sizes keeps the ball inside the limb's surface before grow is
  // added. For across 0.05, deep 0.04 and grow 0.01, the radius is 0.04 × 0.95 + 0.01 = 0.048.
  const float radius = std::min(chain.rings[ring].across, chain.rings[ring].deep) * 0.95f + grow;
  m.ellipsoid(chain.rings[ring].centre, Vec3{radius, radius, radius}, rigid(bone), band, -90, 90, limbSides(), 8);
}

}  // namespace

std::function<Skin(const Skin&, Vec3)> followThighs(const SkeletonDef& s, float waistY, float hemY, float share) {
  const int hips = s.find("j_kosi"), left = s.find("j_asi_a_l"), right = s.find("j_asi_a_r");
  return [=](const Skin& ring, Vec3 rest) {
    // down is 0 at the waist and 1 at the hem, clamped outside that range. Squaring it makes the
    // pull start gently: with waist at 1.0, hem at 0.6 and y at 0.8, down is 0.5 and the weight is
    // 0.25.
    const float down = std::clamp((waistY - rest.y) / (waistY - hemY), 0.0f, 1.0f);
    // Only towards the sides: in the middle, front and back, the two thighs
    // would pull against each other in a stride.
    const float sideways = std::clamp(std::fabs(rest.x) / (0.1f * k), 0.0f, 1.0f);
    // A point at x = 0 picks the right thigh, but sideways is 0 there, so no thigh weight is used.
    const Skin thigh = rigid(rest.x > 0 ? left : right);
    return mix(ring, mix(rigid(hips), thigh, share * sideways), down * down);
  };
}

std::string equipmentMaterial(int set, const std::string& piece, bool covered) {
  // For example, set 1 with piece "top" and covered true gives "/mt_c0101e0001_top_c.mtrl".
  return format("/mt_c0101e%04d_%s_%s.mtrl", set, piece.c_str(), covered ? "c" : "a");
}

BodyChains bodyChains(const SkeletonDef& s) {
  BodyChains b;
  b.trunk = trunkChain(s, b);
  const int chest = s.find("j_sebo_c"), hips = s.find("j_kosi");
  for (int side = 0; side < 2; ++side) {
    const std::string sd = side == 0 ? "_l" : "_r";
    // Joint i of a limb is point 3i (limbPoints adds two between joints).
    b.arms[side] = sampleChain(limbPoints(s, {"j_sako" + sd, "j_ude_a" + sd, "j_ude_b" + sd, "j_te" + sd},
                                          {0.03f * k, 0.052f * k, 0.042f * k, 0.032f * k, 0.03f * k}, 0.035f * k, chest,
                                          kJointBlend),
                               ringStep());
    b.legs[side] = sampleChain(limbPoints(s, {"j_asi_a" + sd, "j_asi_b" + sd, "j_asi_c" + sd},
                                          {0.078f * k, 0.052f * k, 0.037f * k, 0.032f * k}, 0.045f * k, hips,
                                          kJointBlend),
                               ringStep());
  }
  for (int side = 0; side < 2; ++side) {
    const std::string sd = side == 0 ? "_l" : "_r";
    b.shoulderBone[side] = s.find("j_ude_a" + sd);
    b.elbowBone[side] = s.find("j_ude_b" + sd);
    b.kneeBone[side] = s.find("j_asi_b" + sd);
    b.ankleBone[side] = s.find("j_asi_c" + sd);
  }
  // These indices are read from the left limbs and then used for both sides, which relies on both
  // sides being sampled to the same rings. Point 3i is joint i, so the shoulder, elbow and wrist
  // are points 3, 6 and 9, and the knee and ankle are points 3 and 6.
  b.shoulder = b.arms[0].ringOfPoint[3];
  b.elbow = b.arms[0].ringOfPoint[6];
  b.wrist = b.arms[0].ringOfPoint[9];
  b.knee = b.legs[0].ringOfPoint[3];
  b.ankle = b.legs[0].ringOfPoint[6];
  return b;
}

void trunkBelowWaist(MeshBuilder& m, const BodyChains& b, float grow, Band band) {
  // The sweep closes at the crotch and, for a grown layer, tucks its top edge at the waist.
  m.sweep(b.trunk, b.crotch, b.waist, ellipseProfile(trunkSides(), grow), style(band, true, false, false, grow > 0));
}

void trunkAboveWaist(MeshBuilder& m, const BodyChains& b, int from, float grow, Band band, float hemOver,
                     const SkeletonDef* hemFollowsThighs) {
  // The lower edge is tucked only when a grown layer starts below the waist, i.e. at a hem. The
  // top at the neck base is tucked whenever the layer is grown.
  SweepStyle s = style(band, false, false, grow > 0 && from < b.waist, grow > 0);
  s.tuckFirstTo = hemOver;
  // The hem follows the thighs only when it hangs below the waist, and the thigh share is 0.5 at
  // the hem's sides.
  if (hemFollowsThighs && from < b.waist)
    s.reskin = followThighs(*hemFollowsThighs, b.trunk.rings[b.waist].centre.y, b.trunk.rings[from].centre.y, 0.5f);
  m.sweep(b.trunk, from, b.neckBase, ellipseProfile(trunkSides(), grow), s);
}

void neckSkin(MeshBuilder& m, const BodyChains& b, Band band) {
  // A body layer only: there is no grow here, and the ring is closed at the top of the neck.
  m.sweep(b.trunk, b.neckBase, b.neckTop, ellipseProfile(trunkSides()), style(band, false, true, false, false));
}

void upperArms(MeshBuilder& m, const BodyChains& b, float grow, Band band) {
  for (int side = 0; side < 2; ++side) {
    const Chain& arm = b.arms[side];
    // The sweep runs from the shoulder end of the chain to the elbow and is closed at its first
    // ring. The shoulder ball rides the shoulder bone.
    m.sweep(arm, 0, b.elbow, ellipseProfile(limbSides(), grow), style(band, true, false, false, grow > 0));
    jointBall(m, arm, b.shoulder, b.shoulderBone[side], grow, band);
  }
}

void forearms(MeshBuilder& m, const BodyChains& b, float grow, Band band) {
  for (int side = 0; side < 2; ++side) {
    const Chain& arm = b.arms[side];
    // The forearm starts at the elbow ring and is closed at the hand end. For a grown layer the
    // elbow edge is tucked, and the ball fills the bend there.
    m.sweep(arm, b.elbow, lastRing(arm), ellipseProfile(limbSides(), grow), style(band, false, true, grow > 0, false));
    jointBall(m, arm, b.elbow, b.elbowBone[side], grow, band);
  }
}

void legs(MeshBuilder& m, const BodyChains& b, float grow, Band band) {
  for (int side = 0; side < 2; ++side) {
    const Chain& leg = b.legs[side];
    // Each leg runs from the hip end to the ankle, with a ball at the knee fixed to the knee bone.
    m.sweep(leg, 0, b.ankle, ellipseProfile(limbSides(), grow), style(band, true, false, false, grow > 0));
    jointBall(m, leg, b.knee, b.kneeBone[side], grow, band);
  }
}

void ankles(MeshBuilder& m, const BodyChains& b, float grow, Band band, int shaftFrom) {
  SweepStyle s = style(band, false, true, grow > 0, false);
  // The ankle piece starts shaftFrom rings above the ankle. When shaftFrom > 0, the boot shaft's
  // top edge tucks to the trousers' clearance.
  s.tuckFirstTo = shaftFrom > 0 ? Clearance::trousers : 0;
  for (int side = 0; side < 2; ++side) {
    const Chain& leg = b.legs[side];
    m.sweep(leg, b.ankle - shaftFrom, lastRing(leg), ellipseProfile(limbSides(), grow), s);
    jointBall(m, leg, b.ankle, b.ankleBone[side], grow, band);
  }
}

Region above(float hemY) {
  // True only for points more than the cover margin above the hem, so a band right at the hem edge
  // still counts as visible.
  const float y = hemY + kCoverMargin;
  return [y](Vec3 p) { return p.y > y; };
}

Region insideShaft(const BodyChains& b, int shaftFrom) {
  // Uses the left leg's ring heights for both legs.
  const float y = b.legs[0].rings.at(b.ankle - shaftFrom).centre.y - kCoverMargin;
  return [y](Vec3 p) { return p.y < y; };
}

Region underBackShell(const BodyChains& b, int low, int high, float halfArc) {
  // The region keeps its own copy of the trunk because the lambda can outlive b.
  const Chain trunk = b.trunk;
  const float bottom = trunk.rings.at(low).centre.y + kCoverMargin, top = trunk.rings.at(high).centre.y - kCoverMargin;
  return [trunk, low, high, bottom, top, halfArc](Vec3 p) {
    if (p.y < bottom || p.y > top) return false;
    // Chooses the trunk ring nearest in height, from low to high. On a tie the lower ring wins.
    int nearest = low;
    for (int r = low; r <= high; ++r)
      if (std::fabs(trunk.rings[r].centre.y - p.y) < std::fabs(trunk.rings[nearest].centre.y - p.y)) nearest = r;
    const Ring& ring = trunk.rings[nearest];
    const Vec3 d = p - ring.centre;
    // Dividing by each size makes the angle elliptical: π/2 points along axisDeep. A point is
    // covered within halfArc - 0.45 of that direction, so halfArc 1.2 covers ±0.75 rad.
    const float angle = std::atan2(dot(d, ring.axisDeep) / ring.deep, dot(d, ring.axisAcross) / ring.across);
    return std::fabs(angle - kPi / 2) < halfArc - 0.45f;
  };
}

Region either(Region a, Region b) {
  // The union of two regions: a point is covered if either one covers it.
  return [a, b](Vec3 p) { return a(p) || b(p); };
}

}  // namespace qorin::demo
