#pragma once
// The human body as chains (trunk, arms, legs) and the ring where each
// equipment piece takes over from the next: the legs end at the ankle (the
// feet), the arms at the elbow (the gloves), the trunk at the waist (the
// legs' piece below, the body's piece above). The skin of a piece covers
// exactly its rings; a garment covers them `grow` out, is turned in onto the
// skin where it ends at another piece, and may hang over its neighbour (a
// tunic's hem, a boot's shaft) further out than any garment of that
// neighbour, its edge turned in onto that garment. Joints that bend far have
// a ball inside, which fills the fold of the blended surface.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "tools/demo/DemoMesh.h"

namespace qorin::demo {

struct BodyChains {
  Chain trunk;
  int crotch = 0, hip = 0, waist = 0, neckBase = 0, neckTop = 0;  // rings of the trunk
  std::array<Chain, 2> arms, legs;  // left, right
  int shoulder = 0, elbow = 0, wrist = 0;  // rings of each arm
  int knee = 0, ankle = 0;                 // rings of each leg
  std::array<int, 2> shoulderBone{}, elbowBone{}, kneeBone{}, ankleBone{};  // the bone below each joint
};
BodyChains bodyChains(const SkeletonDef& skeleton);

// How far garments stand off the skin. Each layer that can hang over
// another stands further out than anything it hangs over.
struct Clearance {
  static constexpr float trousers = 0.012f * kHumanScale;
  static constexpr float glove = 0.010f * kHumanScale;
  static constexpr float shirt = 0.03f * kHumanScale;
  static constexpr float boot = 0.024f * kHumanScale;
  static constexpr float cape = 0.05f * kHumanScale;
};

// Weights for a garment's hem that follows the thighs: from the weights of
// its ring at the waist to `share` of the thigh on its side at the hem (less
// towards the middle, front and back), so that a stride keeps the legs inside.
std::function<Skin(const Skin&, Vec3)> followThighs(const SkeletonDef& s, float waistY, float hemY, float share);

// The material of an equipment piece of race 101's sets, or of the part of
// it another layer hangs over (the same look, its own name).
std::string equipmentMaterial(int set, const std::string& piece, bool covered = false);

// The pieces' surfaces, in the builder's current part. grow 0 draws the skin.
void trunkBelowWaist(MeshBuilder& m, const BodyChains& b, float grow, Band band);
// From `from` (a trunk ring at or below the waist) to the neck's base; a hem
// below the waist is turned in onto `hemOver` (the clearance of what it hangs over).
// With `hemFollowsThighs` (the skeleton), the hem follows the thighs.
void trunkAboveWaist(MeshBuilder& m, const BodyChains& b, int from, float grow, Band band, float hemOver = 0,
                     const SkeletonDef* hemFollowsThighs = nullptr);
void neckSkin(MeshBuilder& m, const BodyChains& b, Band band);
void upperArms(MeshBuilder& m, const BodyChains& b, float grow, Band band);
void forearms(MeshBuilder& m, const BodyChains& b, float grow, Band band);
// Legs to the ankle.
void legs(MeshBuilder& m, const BodyChains& b, float grow, Band band);
// From the ankle down into the foot, or from `shaftFrom` rings above the
// ankle (a boot's shaft, turned in onto the trousers at its top).
void ankles(MeshBuilder& m, const BodyChains& b, float grow, Band band, int shaftFrom = 0);

// Rest positions a garment hangs over, for MeshBuilder::coveredBy: the
// trunk and thighs above a hem at height y (less a margin), the shins down
// from `shaftFrom` rings above the ankle.
Region above(float hemY);
Region insideShaft(const BodyChains& b, int shaftFrom);
// The back of the trunk under a shell that spans the angles +-halfArc about
// the back between trunk rings `low` and `high`.
Region underBackShell(const BodyChains& b, int low, int high, float halfArc);
Region either(Region a, Region b);

}  // namespace qorin::demo
