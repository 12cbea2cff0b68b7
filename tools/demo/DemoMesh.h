#pragma once
// Builds skinned models from simple surfaces (tubes along bones, ellipsoids,
// boxes, rings, cones) laid out on a skeleton, and turns them into a model
// definition: one mesh per material, one submesh per part (so attributes can
// switch parts off), bone tables of the bones each mesh uses, two vertex
// streams (position, blend weights and indices; normal and texture
// coordinates) and the bounding box.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo/DemoGeometry.h"
#include "tools/demo/DemoSkeletons.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::demo {

// Bone weights of a vertex (any number; the four largest are kept).
using Skin = std::vector<std::pair<int, float>>;
Skin rigid(int bone);
Skin mix(const Skin& a, const Skin& b, float t);

// The band of texture v a surface covers; u runs around it.
struct Band {
  float v0 = 0, v1 = 1;
};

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
  // Tubes along a chain of bones (joint positions from the skeleton), the
  // last one reaching `tipLength` past the last joint along the chain.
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
  // A grid of (columns + 1) x (rows + 1) vertices, triangles facing the
  // vertices' normals.
  void grid(const std::vector<Vertex>& vertices, int columns, int rows);

  const SkeletonDef& skeleton_;
  std::vector<Part> parts_;
};

}  // namespace qorin::demo
