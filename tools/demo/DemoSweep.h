#pragma once
// Continuous skinned surfaces along a chain of bones. A chain is sampled
// once into rings (centre, a frame carried along without twisting, half
// widths and bone weights); every piece that follows the chain (the skin,
// a sleeve over it, a glove from the elbow on) takes a run of the same rings.
// Pieces meeting at a ring share its vertices' positions and weights exactly,
// so they stay closed however the joints bend, and a garment grown over the
// skin's rings deforms with the same weights and keeps its clearance.
#include <string>
#include <vector>

#include "tools/demo/DemoGeometry.h"
#include "tools/demo/DemoSkeletons.h"

namespace qorin::demo {

// Bone weights of a vertex (any number; the four largest are kept).
using Skin = std::vector<std::pair<int, float>>;
Skin rigid(int bone);
Skin mix(const Skin& a, const Skin& b, float t);

// A point the chain's centre line passes, with the surface's half widths
// there (across: along the frame's first axis; deep: along its second) and
// the weights of the surface around it.
struct ChainPoint {
  Vec3 centre;
  float across = 0, deep = 0;
  Skin skin;
};

struct Ring {
  Vec3 centre, axisAcross, axisDeep;  // axisAcross x axisDeep points along the chain
  float across = 0, deep = 0;
  Skin skin;
};

struct Chain {
  std::vector<Ring> rings;
  std::vector<int> ringOfPoint;  // the ring each control point became
};

// Rings along the points, at most `step` apart. Weights and widths change
// smoothly between points; the first frame has its first axis across the
// model's x where the chain allows.
Chain sampleChain(const std::vector<ChainPoint>& points, float step);

// The points of a limb along the named joints: each joint blends the bones
// either side of it half and half, fading to a single bone `blend` of the
// way along each segment; the first joint blends with `rootBone` (when not
// negative), the chain ends `tipLength` past the last joint. Radii are per
// joint, plus one for the tip. Joint i is point 3i (two points lie between
// consecutive joints), the tip the last.
std::vector<ChainPoint> limbPoints(const SkeletonDef& skeleton, const std::vector<std::string>& joints,
                                   const std::vector<float>& radii, float tipLength, int rootBone, float blend = 0.3f);

}  // namespace qorin::demo
