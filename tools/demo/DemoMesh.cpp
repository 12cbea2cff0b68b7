#include "tools/demo/DemoMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace qorin::demo {

Skin rigid(int bone) { return {{bone, 1.0f}}; }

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

MeshBuilder::Part& MeshBuilder::current() {
  if (parts_.empty()) throw std::logic_error("surface added before any part");
  return parts_.back();
}

void MeshBuilder::part(const std::string& material, const std::string& attribute) {
  parts_.push_back({material, attribute, {}, {}});
}

void MeshBuilder::grid(const std::vector<Vertex>& vertices, int columns, int rows) {
  Part& p = current();
  const uint32_t base = static_cast<uint32_t>(p.vertices.size());
  p.vertices.insert(p.vertices.end(), vertices.begin(), vertices.end());
  auto at = [&](int c, int r) { return base + static_cast<uint32_t>(r * (columns + 1) + c); };
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    const Vertex& va = p.vertices[a];
    const Vertex& vb = p.vertices[b];
    const Vertex& vc = p.vertices[c];
    Vec3 n = cross(vb.position - va.position, vc.position - va.position);
    if (length(n) < 1e-10f) return;  // collapsed (a pole)
    Vec3 expected = va.normal + vb.normal + vc.normal;
    // Counter-clockwise seen from outside, the side the normals point to.
    if (dot(n, expected) < 0) std::swap(b, c);
    p.indices.insert(p.indices.end(), {a, b, c});
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      tri(at(c, r), at(c + 1, r), at(c + 1, r + 1));
      tri(at(c, r), at(c + 1, r + 1), at(c, r + 1));
    }
}

namespace {
// Two unit vectors perpendicular to d and to each other.
void frame(Vec3 d, Vec3& e1, Vec3& e2) {
  Vec3 ref = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  e1 = normalize(cross(d, ref));
  e2 = normalize(cross(d, e1));
}
}  // namespace

void MeshBuilder::tube(Vec3 a, Vec3 b, float ra, float rb, int prevBone, int boneIndex, int nextBone, Band band,
                       int sides, int rings) {
  Vec3 d = normalize(b - a);
  Vec3 e1, e2;
  frame(d, e1, e2);
  Skin mid = rigid(boneIndex);
  Skin start = prevBone >= 0 ? mix(mid, rigid(prevBone), 0.5f) : mid;
  Skin end = nextBone >= 0 ? mix(mid, rigid(nextBone), 0.5f) : mid;
  std::vector<Vertex> vs;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / rings;
    Vec3 centre = a + (b - a) * t;
    float radius = ra + (rb - ra) * t;
    Skin skin = t < 0.3f ? mix(start, mid, t / 0.3f) : t > 0.7f ? mix(mid, end, (t - 0.7f) / 0.3f) : mid;
    for (int s = 0; s <= sides; ++s) {
      float ang = 2 * kPi * s / sides;
      Vec3 n = e1 * std::cos(ang) + e2 * std::sin(ang);
      vs.push_back({centre + n * radius, n, static_cast<float>(s) / sides, band.v0 + (band.v1 - band.v0) * t, skin});
    }
  }
  grid(vs, sides, rings);
}

void MeshBuilder::limb(const std::vector<std::string>& chain, const std::vector<float>& radii, float tipLength,
                       Band band, int sides) {
  const size_t n = chain.size();
  std::vector<int> ids;
  std::vector<Vec3> joints;
  for (const auto& name : chain) {
    ids.push_back(bone(name));
    joints.push_back(joint(name));
  }
  Vec3 lastDir = n >= 2 ? normalize(joints[n - 1] - joints[n - 2]) : Vec3{0, -1, 0};
  joints.push_back(joints[n - 1] + lastDir * tipLength);
  for (size_t i = 0; i < n; ++i) {
    int prev = i > 0 ? ids[i - 1] : skeleton_.bones[ids[0]].parent;
    int next = i + 1 < n ? ids[i + 1] : -1;
    float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
    Band b{band.v0 + (band.v1 - band.v0) * t0, band.v0 + (band.v1 - band.v0) * t1};
    tube(joints[i], joints[i + 1], radii[std::min(i, radii.size() - 1)], radii[std::min(i + 1, radii.size() - 1)],
         prev, ids[i], next, b, sides);
  }
}

void MeshBuilder::ellipsoid(Vec3 centre, Vec3 radii, const Skin& skin, Band band, float latMin, float latMax,
                            int slices, int stacks) {
  ellipsoidSplit(centre, radii, skin, skin, -1e9f, 1, band, slices, stacks, latMin, latMax);
}

void MeshBuilder::ellipsoidSplit(Vec3 centre, Vec3 radii, const Skin& upper, const Skin& lower, float splitY,
                                 float blend, Band band, int slices, int stacks, float latMin, float latMax) {
  std::vector<Vertex> vs;
  for (int st = 0; st <= stacks; ++st) {
    float lat = (latMin + (latMax - latMin) * st / stacks) * kPi / 180;
    for (int sl = 0; sl <= slices; ++sl) {
      float lon = 2 * kPi * sl / slices - kPi;  // u = 0.5 faces +z
      Vec3 unit{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
      Vec3 pos = centre + mulc(unit, radii);
      Vec3 n = normalize(Vec3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z});
      float t = std::clamp((splitY - pos.y) / blend + 0.5f, 0.0f, 1.0f);
      vs.push_back({pos, n, static_cast<float>(sl) / slices,
                    band.v0 + (band.v1 - band.v0) * (1 - static_cast<float>(st) / stacks), mix(upper, lower, t)});
    }
  }
  grid(vs, slices, stacks);
}

void MeshBuilder::box(Vec3 c, Vec3 h, const Skin& skin, Band band) {
  // Six faces, each its own 1x1 grid so the normals stay flat.
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n = axes[axis] * static_cast<float>(sign);
      Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      Vec3 centre = c + mulc(n, h);
      Vec3 hu = mulc(u, h), hv = mulc(v, h);
      std::vector<Vertex> vs;
      for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i) {
          Vec3 p = centre + hu * static_cast<float>(2 * i - 1) + hv * static_cast<float>(2 * j - 1);
          vs.push_back({p, n, static_cast<float>(i), band.v0 + (band.v1 - band.v0) * j, skin});
        }
      grid(vs, 1, 1);
    }
}

void MeshBuilder::torus(Vec3 centre, Vec3 axis, float major, float minor, const Skin& skin, Band band, int segments,
                        int sides) {
  Vec3 d = normalize(axis), e1, e2;
  frame(d, e1, e2);
  std::vector<Vertex> vs;
  for (int s = 0; s <= sides; ++s) {
    float b = 2 * kPi * s / sides;
    for (int g = 0; g <= segments; ++g) {
      float a = 2 * kPi * g / segments;
      Vec3 radial = e1 * std::cos(a) + e2 * std::sin(a);
      Vec3 n = radial * std::cos(b) + d * std::sin(b);
      vs.push_back({centre + radial * major + n * minor, n, static_cast<float>(g) / segments,
                    band.v0 + (band.v1 - band.v0) * s / sides, skin});
    }
  }
  grid(vs, segments, sides);
}

void MeshBuilder::cone(Vec3 base, Vec3 tip, float radius, const Skin& skin, Band band, int sides) {
  Vec3 d = normalize(tip - base), e1, e2;
  frame(d, e1, e2);
  float slope = radius / std::max(length(tip - base), 1e-6f);
  std::vector<Vertex> vs;
  for (int r = 0; r <= 1; ++r)
    for (int s = 0; s <= sides; ++s) {
      float ang = 2 * kPi * s / sides;
      Vec3 radial = e1 * std::cos(ang) + e2 * std::sin(ang);
      Vec3 n = normalize(radial + d * slope);
      // The tip ring is a hair wide so its triangles keep an area.
      Vec3 p = r == 0 ? base + radial * radius : tip + radial * (radius * 0.02f);
      vs.push_back({p, n, static_cast<float>(s) / sides, band.v0 + (band.v1 - band.v0) * r, skin});
    }
  grid(vs, sides, 1);
}

namespace {
void putF(std::vector<uint8_t>& out, float f) {
  uint8_t raw[4];
  std::memcpy(raw, &f, 4);
  out.insert(out.end(), raw, raw + 4);
}

// The four largest weights as bytes summing to 255, with their bones.
void quantize(const Skin& skin, uint8_t bones[4], uint8_t weights[4], const std::map<int, int>& slotOf) {
  Skin s = skin;
  std::stable_sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.second > b.second; });
  if (s.size() > 4) s.resize(4);
  float total = 0;
  for (auto& [b, w] : s) total += w;
  int sum = 0;
  for (int i = 0; i < 4; ++i) {
    bones[i] = 0;
    weights[i] = 0;
    if (i < static_cast<int>(s.size())) {
      bones[i] = static_cast<uint8_t>(slotOf.at(s[i].first));
      weights[i] = static_cast<uint8_t>(std::lround(s[i].second / total * 255));
      sum += weights[i];
    }
  }
  weights[0] = static_cast<uint8_t>(weights[0] + (255 - sum));
}
}  // namespace

tools::MdlDef MeshBuilder::build() const {
  tools::MdlDef def;
  def.skipped3Count = 0;
  def.skipped6Count = 0;
  def.skipped9Count = 0;
  std::vector<std::string> materials;
  for (const Part& p : parts_) {
    if (std::find(materials.begin(), materials.end(), p.material) == materials.end()) materials.push_back(p.material);
    if (!p.attribute.empty() && std::find(def.attributes.begin(), def.attributes.end(), p.attribute) == def.attributes.end())
      def.attributes.push_back(p.attribute);
  }
  def.materials = materials;

  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  auto& lod = def.lods[0];
  for (size_t m = 0; m < materials.size(); ++m) {
    // The bones this mesh uses, each in one bone table slot.
    std::map<int, int> slotOf;
    std::array<int16_t, 64> table{};
    uint32_t vertexCount = 0;
    for (const Part& p : parts_) {
      if (p.material != materials[m]) continue;
      vertexCount += static_cast<uint32_t>(p.vertices.size());
      for (const Vertex& v : p.vertices)
        for (auto& [bone, w] : v.skin) {
          if (slotOf.count(bone)) continue;
          const std::string& name = skeleton_.bones[bone].name;
          auto it = std::find(def.bones.begin(), def.bones.end(), name);
          if (it == def.bones.end()) {
            def.bones.push_back(name);
            it = def.bones.end() - 1;
          }
          int slot = static_cast<int>(slotOf.size());
          if (slot >= 64) throw std::logic_error("a mesh uses more than 64 bones");
          slotOf[bone] = slot;
          table[slot] = static_cast<int16_t>(it - def.bones.begin());
        }
    }
    if (vertexCount > 65535) throw std::logic_error("a mesh has more vertices than 16-bit indices reach");

    tools::MdlMesh mesh;
    mesh.vertexCount = vertexCount;
    mesh.materialIndex = static_cast<uint16_t>(m);
    mesh.firstSubmesh = static_cast<uint16_t>(def.submeshes.size());
    mesh.boneTableIndex = static_cast<uint16_t>(def.boneTables.size());
    mesh.strides = {24, 20, 0};
    mesh.elements = {{0, 0, 3, 0, 0}, {0, 16, 8, 1, 0}, {0, 20, 5, 2, 0}, {1, 0, 2, 3, 0}, {1, 12, 1, 4, 0}};
    def.boneTables.push_back(table);

    std::vector<uint8_t> stream0, stream1;
    uint32_t firstVertex = 0;
    for (const Part& p : parts_) {
      if (p.material != materials[m]) continue;
      for (const Vertex& v : p.vertices) {
        putF(stream0, v.position.x);
        putF(stream0, v.position.y);
        putF(stream0, v.position.z);
        putF(stream0, 1.0f);
        uint8_t bones[4], weights[4];
        quantize(v.skin, bones, weights, slotOf);
        stream0.insert(stream0.end(), weights, weights + 4);
        stream0.insert(stream0.end(), bones, bones + 4);
        putF(stream1, v.normal.x);
        putF(stream1, v.normal.y);
        putF(stream1, v.normal.z);
        putF(stream1, v.u);
        putF(stream1, v.v);
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
      }
      tools::MdlSubmesh sub;
      sub.firstIndex = static_cast<uint32_t>(lod.indices.size());
      sub.indexCount = static_cast<uint32_t>(p.indices.size());
      if (!p.attribute.empty()) {
        auto it = std::find(def.attributes.begin(), def.attributes.end(), p.attribute);
        sub.attributeMask = 1u << (it - def.attributes.begin());
      }
      for (uint32_t i : p.indices) lod.indices.push_back(static_cast<uint16_t>(firstVertex + i));
      def.submeshes.push_back(sub);
      firstVertex += static_cast<uint32_t>(p.vertices.size());
    }
    mesh.submeshCount = static_cast<uint16_t>(def.submeshes.size() - mesh.firstSubmesh);
    mesh.streamOffsets[0] = static_cast<uint32_t>(lod.vertexData.size());
    lod.vertexData.insert(lod.vertexData.end(), stream0.begin(), stream0.end());
    mesh.streamOffsets[1] = static_cast<uint32_t>(lod.vertexData.size());
    lod.vertexData.insert(lod.vertexData.end(), stream1.begin(), stream1.end());
    def.meshes.push_back(mesh);
  }
  lod.mainIndex = 0;
  lod.mainCount = static_cast<uint16_t>(def.meshes.size());
  lod.secondIndex = lod.thirdIndex = lod.mainCount;
  def.boundingBoxes = {{lo.x, lo.y, lo.z, 1, hi.x, hi.y, hi.z, 1}};
  return def;
}

}  // namespace qorin::demo
