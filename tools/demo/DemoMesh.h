#pragma once
// Builds skinned models from simple surfaces (tubes along bones, ellipsoids,
// boxes, rings, cones) laid out on a skeleton, and turns them into a model
// definition: one mesh per material, one submesh per part (so attributes can
// switch parts off), bone tables of the bones each mesh uses, two vertex
// streams (position, blend weights and indices; normal and texture
// coordinates) and the bounding box.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo/DemoGeometry.h"
#include "tools/demo/DemoSkeletons.h"
#include "tools/demo/DemoSweep.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::demo {

// The band of texture v a surface covers; u runs around it.
struct Band {
  float v0 = 0, v1 = 1;
};

// The cross-section a sweep draws around each ring: a closed loop of points
// at `angle` about the ring's frame (0 along its first axis), `grow` out
// from the ring's widths.
struct ProfilePoint {
  float angle = 0, grow = 0;
};
using Profile = std::vector<ProfilePoint>;
// A whole ellipse `grow` out from the ring.
Profile ellipseProfile(int sides, float grow = 0);
// A shell over the arc from angle a0 to a1 (a cape over a back): its outer
// face `outer` out from the ring, its inner face `inner` out.
Profile shellProfile(float a0, float a1, float inner, float outer, int segments);

struct SweepStyle {
  Band band;
  // Rounded closing ends; a shell's ends close flat.
  bool closeFirst = false, closeLast = false;
  // A garment's end turned in to `tuck...To` off the ring: onto the skin
  // (0) where the next piece of the body begins, so that pieces meet without
  // a gap, or onto the garment it hangs over, so that its hem is closed.
  bool tuckFirst = false, tuckLast = false;
  float tuckFirstTo = 0, tuckLastTo = 0;
  // Weights of a vertex other than its ring's (a skirt following the legs).
  std::function<Skin(const Skin& ring, Vec3 rest)> reskin;
};

// Where a surface lies under another layer (rest positions): the part of
// it there goes to its own material, so that a check can colour what must
// never show.
using Region = std::function<bool(Vec3 rest)>;

class MeshBuilder {
 public:
  explicit MeshBuilder(const SkeletonDef& skeleton) : skeleton_(skeleton) {}

  // Following surfaces use this material (a name as the model stores it) and,
  // when attribute is not empty, belong to that attribute.
  void part(const std::string& material, const std::string& attribute = "");

  // A tube from joint a to joint b of bone `bone`; its ends blend half and
  // half with prevBone and nextBone (when not negative).
  void tube(Vec3 a, Vec3 b, float ra, float rb, int prevBone, int bone, int nextBone, Band band, int sides = 10,
            int rings = 5);
  // One closed surface along a chain of bones (joint positions from the
  // skeleton), reaching `tipLength` past the last joint, its weights blended
  // across every joint and with the first joint's parent.
  void limb(const std::vector<std::string>& chain, const std::vector<float>& radii, float tipLength, Band band,
            int sides = 10);
  // An ellipsoid between latitudes (degrees, -90 bottom to 90 top).
  void ellipsoid(Vec3 centre, Vec3 radii, const Skin& skin, Band band, float latMin = -90, float latMax = 90,
                 int slices = 16, int stacks = 10);
  // An ellipsoid whose weights change with height: below `splitY` blend to `lower`.
  void ellipsoidSplit(Vec3 centre, Vec3 radii, const Skin& upper, const Skin& lower, float splitY, float blend,
                      Band band, int slices = 16, int stacks = 10, float latMin = -90, float latMax = 90);
  void box(Vec3 centre, Vec3 half, const Skin& skin, Band band);
  // A ring around `axis` through `centre`.
  void torus(Vec3 centre, Vec3 axis, float major, float minor, const Skin& skin, Band band, int segments = 16,
             int sides = 6);
  void cone(Vec3 base, Vec3 tip, float radius, const Skin& skin, Band band, int sides = 12);
  // One surface along rings first..last of a chain, with smooth normals.
  void sweep(const Chain& chain, int first, int last, const Profile& profile, const SweepStyle& style);

  // Following surfaces, where `region` holds, are drawn with `material`
  // instead (an empty region ends it).
  void coveredBy(const std::string& material, Region region);

  int bone(const std::string& name) const { return skeleton_.find(name); }
  Vec3 joint(const std::string& name) const { return skeleton_.position(name); }
  const SkeletonDef& skeleton() const { return skeleton_; }

  tools::MdlDef build() const;

 private:
  struct Vertex {
    Vec3 position, normal;
    float u = 0, v = 0;
    Skin skin;
  };
  struct Part {
    std::string material, attribute;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
  };
  Part& current();
  Part& partFor(bool covered);
  // A grid of (columns + 1) x (rows + 1) vertices, triangles facing the
  // vertices' normals.
  void grid(const std::vector<Vertex>& vertices, int columns, int rows);

  const SkeletonDef& skeleton_;
  std::vector<Part> parts_;
  size_t current_ = 0;
  std::string coveredMaterial_;
  Region covered_;
};

}  // namespace qorin::demo
