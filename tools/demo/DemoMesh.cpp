/*
 * Turns simple shapes into one skinned model definition. Each shape method (tube, limb, ellipsoid,
 * box, torus, cone, sweep) lays out a vertex grid and hands it to grid, which turns it into
 * triangles on the current part, or on the covered part where the covering region holds. Each part
 * keeps its own vertices and local indices. part must be called before any shape, because current
 * throws otherwise. build then groups the parts by material into meshes and their submeshes, packs
 * two vertex streams per mesh and fills one bone table per mesh.
 */
#include "tools/demo/DemoMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <stdexcept>

#include "tools/demo/DemoScale.h"

namespace qorin::demo {

// The index of the part that part() made last; every surface added later lands on it or on its
// covered twin.
MeshBuilder::Part& MeshBuilder::current() {
  if (parts_.empty()) throw std::logic_error("surface added before any part");
  return parts_[current_];
}

void MeshBuilder::part(const std::string& material, const std::string& attribute) {
  parts_.push_back({material, attribute, {}, {}});
  current_ = parts_.size() - 1;
}

// An empty region ends covering, since grid tests covered_ for emptiness before calling it.
void MeshBuilder::coveredBy(const std::string& material, Region region) {
  coveredMaterial_ = material;
  covered_ = std::move(region);
}

// A covered part is shared by material and attribute, so two visible parts with the same attribute
// feed one covered part. The visible part's attribute is kept, so hiding the attribute also hides
// what lay under it.
MeshBuilder::Part& MeshBuilder::partFor(bool covered) {
  Part& visible = current();
  if (!covered) return visible;
  for (Part& p : parts_)
    if (p.material == coveredMaterial_ && p.attribute == visible.attribute) return p;
  parts_.push_back({coveredMaterial_, visible.attribute, {}, {}});
  return parts_.back();
}

void MeshBuilder::grid(const std::vector<Vertex>& vertices, int columns, int rows) {
  auto at = [&](int c, int r) { return static_cast<size_t>(r * (columns + 1) + c); };
  // Each cell goes to the visible part or, under a covering layer, to the
  // covered one; a part takes the vertices its cells use.
  std::map<std::pair<size_t, size_t>, uint32_t> placed;
  // Keyed by (part index, grid vertex), so a grid vertex is copied at most once into each part
  // that uses it, and the index returned is local to that part.
  auto place = [&](Part& p, size_t v) {
    const size_t partIndex = static_cast<size_t>(&p - parts_.data());
    auto [it, added] = placed.try_emplace({partIndex, v}, static_cast<uint32_t>(p.vertices.size()));
    if (added) p.vertices.push_back(vertices[v]);
    return it->second;
  };
  auto tri = [&](Part& p, size_t a, size_t b, size_t c) {
    const Vertex& va = vertices[a];
    const Vertex& vb = vertices[b];
    const Vertex& vc = vertices[c];
    Vec3 n = cross(vb.position - va.position, vc.position - va.position);
    // Triangles with almost no area are dropped. These are the cells at a pole, where a whole row
    // of the grid is one point.
    if (length(n) < 1e-10f) return;  // collapsed (a pole)
    Vec3 expected = va.normal + vb.normal + vc.normal;
    // Counter-clockwise seen from outside, the side the normals point to.
    if (dot(n, expected) < 0) std::swap(b, c);
    const uint32_t ia = place(p, a), ib = place(p, b), ic = place(p, c);
    p.indices.insert(p.indices.end(), {ia, ib, ic});
  };
  // Called only for its check: a grid with no part to go to throws, even when it has no cells.
  current();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // A cell is judged by the midpoint of one diagonal. Both of its triangles therefore go to
      // the same part, and a covered region cuts along cell edges.
      const Vec3 centre = (vertices[at(c, r)].position + vertices[at(c + 1, r + 1)].position) * 0.5f;
      // partFor may grow parts_, so the part is looked up per cell.
      const bool covered = covered_ && covered_(centre);
      tri(partFor(covered), at(c, r), at(c + 1, r), at(c + 1, r + 1));
      tri(partFor(covered), at(c, r), at(c + 1, r + 1), at(c, r + 1));
    }
}

// sides + 1 points from angle 0 to 2π, so sweep sees a closed loop; sides = 4 gives 0, π/2, π,
// 3π/2, 2π.
Profile ellipseProfile(int sides, float grow) {
  Profile p;
  for (int s = 0; s <= sides; ++s) p.push_back({2 * kPi * s / sides, grow});
  return p;
}

// The outer face runs from a0 to a1 and the inner face runs back from a1 to a0, then the first
// point is repeated, giving 2 * (segments + 1) + 1 points that close round the section. Unless a1
// - a0 spans 2π, sweep treats it as a shell and not a loop.
Profile shellProfile(float a0, float a1, float inner, float outer, int segments) {
  Profile p;
  for (int s = 0; s <= segments; ++s) p.push_back({a0 + (a1 - a0) * s / segments, outer});
  for (int s = segments; s >= 0; --s) p.push_back({a0 + (a1 - a0) * s / segments, inner});
  p.push_back(p.front());
  return p;
}

void MeshBuilder::sweep(const Chain& chain, int first, int last, const Profile& profile, const SweepStyle& style) {
  if (first < 0 || last >= static_cast<int>(chain.rings.size()) || last <= first)
    throw std::logic_error("a sweep outside its chain");
  // Only a profile spanning 2π counts as a closed loop; that choice picks the end caps and how
  // grow is read below.
  const bool closedLoop = std::fabs(std::fabs(profile.back().angle - profile.front().angle) - 2 * kPi) < 1e-4f;
  // A shell's ends close by bringing both faces together; a tube's ends
  // round off in a few shrinking rings.
  float meanGrow = 0;
  for (const auto& p : profile) meanGrow += p.grow;
  meanGrow /= profile.size();
  struct Station {
    const Ring* ring;
    Vec3 centre;
    float scale;      // of the ring's widths
    float growScale;  // 1, or 0 where a shell's faces meet
    float tuckedTo;   // a tucked end's grow, or below 0
  };
  std::vector<Station> stations;
  // The cap stations step outward from the ring, away from its neighbour `towards`. For a loop, a
  // = 30°, 60°, 90° moves each station 0.8 * reach * sin(a) out and scales the ring by cos(a):
  // 0.87, 0.5, about 0. A shell gets one station at the ring with growScale 0, so both faces fall
  // onto the mean grow and meet.
  auto closing = [&](int ringIndex, int towards, bool atStart) {
    const Ring& ring = chain.rings[ringIndex];
    Vec3 out = normalize(ring.centre - chain.rings[towards].centre);
    const float reach = std::min(ring.across, ring.deep) + meanGrow;
    std::vector<Station> cap;
    if (closedLoop) {
      for (int i = 1; i <= 3; ++i) {
        const float a = (kPi / 2) * i / 3;
        cap.push_back({&ring, ring.centre + out * (reach * 0.8f * std::sin(a)), std::cos(a), 1, -1});
      }
    } else {
      cap.push_back({&ring, ring.centre, 1, 0, -1});
    }
    // At the start the stations must run from the cap's tip in towards the ring, so the rows keep
    // their order along the chain.
    if (atStart) std::reverse(cap.begin(), cap.end());
    return cap;
  };
  if (style.closeFirst) stations = closing(first, first + 1, true);
  // A tuck station repeats the ring's centre and widths, but every profile point sits at the fixed
  // tuck grow, turning the end in on itself.
  if (style.tuckFirst) stations.push_back({&chain.rings[first], chain.rings[first].centre, 1, 1, style.tuckFirstTo});
  for (int r = first; r <= last; ++r) stations.push_back({&chain.rings[r], chain.rings[r].centre, 1, 1, -1});
  if (style.tuckLast) stations.push_back({&chain.rings[last], chain.rings[last].centre, 1, 1, style.tuckLastTo});
  if (style.closeLast) {
    auto cap = closing(last, last - 1, false);
    stations.insert(stations.end(), cap.begin(), cap.end());
  }

  const int columns = static_cast<int>(profile.size()) - 1;
  const int rows = static_cast<int>(stations.size()) - 1;
  std::vector<Vertex> vs;
  for (int r = 0; r <= rows; ++r) {
    const Station& st = stations[r];
    for (int c = 0; c <= columns; ++c) {
      // A closed loop's last point is its first, to the bit.
      const ProfilePoint& p = profile[closedLoop && c == columns ? 0 : c];
      // A tuck's grow wins. A loop uses each point's own grow, so growScale only affects shells.
      // For a shell, growScale 1 keeps the profile and 0 collapses it to the mean.
      const float grow = st.tuckedTo >= 0 ? st.tuckedTo
                         : closedLoop   ? p.grow
                                        : meanGrow + (p.grow - meanGrow) * st.growScale;
      // The station's scale shrinks the grow along with the ring's widths, so a rounded cap closes
      // over a thick garment as well as over bare skin.
      const Vec3 offset = st.ring->axisAcross * (std::cos(p.angle) * (st.ring->across * st.scale + grow * st.scale)) +
                          st.ring->axisDeep * (std::sin(p.angle) * (st.ring->deep * st.scale + grow * st.scale));
      const Vec3 at = st.centre + offset;
      // u runs once around the profile; v spreads the band evenly over the stations, caps and
      // tucks included.
      vs.push_back({at, {}, static_cast<float>(c) / columns, style.band.v0 + (style.band.v1 - style.band.v0) * r / rows,
                    style.reskin ? style.reskin(st.ring->skin, at) : st.ring->skin});
    }
  }
  // Smooth normals from the surface itself: across the loop (wrapping round
  // its seam) and along the rings.
  auto pos = [&](int c, int r) { return vs[static_cast<size_t>(r * (columns + 1) + c)].position; };
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      // The last column repeats the first, so the neighbours wrap to columns - 1 and 1, skipping
      // the duplicate. The two seam columns therefore get the same normal.
      const int cb = c > 0 ? c - 1 : columns - 1, ca = c < columns ? c + 1 : 1;
      const Vec3 around = pos(ca, r) - pos(cb, r);
      Vec3 along = pos(c, std::min(r + 1, rows)) - pos(c, std::max(r - 1, 0));
      // Where both neighbouring rows are the same point, the direction between station centres
      // stands in for the direction along the surface.
      if (length(along) < 1e-9f) along = stations[std::min(r + 1, rows)].centre - stations[std::max(r - 1, 0)].centre;
      Vec3 n = cross(around, along);
      // At a closed end the loop shrinks to a point; there the normal is the way out.
      if (length(n) < 1e-9f) n = stations[r].centre - stations[r == 0 ? 1 : rows - 1].centre;
      vs[static_cast<size_t>(r * (columns + 1) + c)].normal = normalize(n);
    }
  grid(vs, columns, rows);
}

namespace {
// The angle of step i of n around a loop; the last step is the first again,
// to the bit, so that a surface closes on its seam without a crack.
float around(int i, int n) { return 2 * kPi * static_cast<float>(i % n) / n; }

// Two unit vectors perpendicular to d and to each other.
void frame(Vec3 d, Vec3& e1, Vec3& e2) {
  // A reference axis far from d, so the cross product cannot vanish.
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
  // With no neighbouring bone an end stays rigid on `boneIndex`; otherwise it starts half and half
  // with the neighbour.
  Skin start = prevBone >= 0 ? mix(mid, rigid(prevBone), 0.5f) : mid;
  Skin end = nextBone >= 0 ? mix(mid, rigid(nextBone), 0.5f) : mid;
  std::vector<Vertex> vs;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / rings;
    Vec3 centre = a + (b - a) * t;
    float radius = ra + (rb - ra) * t;
    // The middle 40% is rigid; the outer 30% at each end blends toward the end weights. With rings
    // = 5, t = 0.4 and 0.6 are rigid, while t = 0, 0.2, 0.8 and 1 are blended.
    Skin skin = t < 0.3f ? mix(start, mid, t / 0.3f) : t > 0.7f ? mix(mid, end, (t - 0.7f) / 0.3f) : mid;
    for (int s = 0; s <= sides; ++s) {
      float ang = around(s, sides);
      Vec3 n = e1 * std::cos(ang) + e2 * std::sin(ang);
      vs.push_back({centre + n * radius, n, static_cast<float>(s) / sides, band.v0 + (band.v1 - band.v0) * t, skin});
    }
  }
  grid(vs, sides, rings);
}

void MeshBuilder::limb(const std::vector<std::string>& chain, const std::vector<float>& radii, float tipLength,
                       Band band, int sides) {
  // The parent of the first joint takes part in the blend, per the header; find is assumed to
  // succeed for the first name.
  const int root = skeleton_.bones[skeleton_.find(chain.front())].parent;
  // Higher detail multiplies the sides and divides the ring spacing, so both directions get finer
  // by the same factor.
  const int detail = demoScale().detail;
  sides *= detail;
  const Chain rings = sampleChain(limbPoints(skeleton_, chain, radii, tipLength, root), 0.02f / static_cast<float>(detail));
  SweepStyle style;
  style.band = band;
  style.closeFirst = style.closeLast = true;
  sweep(rings, 0, static_cast<int>(rings.rings.size()) - 1, ellipseProfile(sides), style);
  // A ball in each joint, fixed to the bone below it, fills the inside of
  // the bend, where consecutive rings cross and the surface folds over.
  for (size_t i = 1; i < chain.size(); ++i) {
    const Ring& ring = rings.rings[rings.ringOfPoint[3 * i]];
    // 95% of the ring's smaller width keeps the ball just inside the surface.
    const float radius = std::min(ring.across, ring.deep) * 0.95f;
    ellipsoid(ring.centre, Vec3{radius, radius, radius}, rigid(bone(chain[i])), band, -90, 90, sides, 6);
  }
}

void MeshBuilder::ellipsoid(Vec3 centre, Vec3 radii, const Skin& skin, Band band, float latMin, float latMax,
                            int slices, int stacks) {
  // A split far below any vertex clamps the blend to 0, so every vertex takes `upper`, which
  // equals `lower` here anyway.
  ellipsoidSplit(centre, radii, skin, skin, -1e9f, 1, band, slices, stacks, latMin, latMax);
}

void MeshBuilder::ellipsoidSplit(Vec3 centre, Vec3 radii, const Skin& upper, const Skin& lower, float splitY,
                                 float blend, Band band, int slices, int stacks, float latMin, float latMax) {
  std::vector<Vertex> vs;
  for (int st = 0; st <= stacks; ++st) {
    const float latDegrees = latMin + (latMax - latMin) * st / stacks;
    const float lat = latDegrees * kPi / 180;
    // At a pole every vertex is the same point, exactly.
    const float ring = std::fabs(latDegrees) >= 90 ? 0.0f : std::cos(lat);
    for (int sl = 0; sl <= slices; ++sl) {
      // Shifting by π puts longitude 0 at the middle column: slice slices / 2 gives unit z = +1 at
      // u = 0.5.
      float lon = around(sl, slices) - kPi;  // u = 0.5 faces +z
      Vec3 unit{ring * std::sin(lon), std::sin(lat), ring * std::cos(lon)};
      Vec3 pos = centre + mulc(unit, radii);
      // Dividing by the radii gives the true ellipsoid normal, not the sphere's.
      Vec3 n = normalize(Vec3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z});
      // The weights cross over within `blend` of splitY. With splitY = 1 and blend = 0.2, y = 1.1
      // gives t = 0 (upper), y = 1 gives 0.5, and y = 0.9 gives 1 (lower).
      float t = std::clamp((splitY - pos.y) / blend + 0.5f, 0.0f, 1.0f);
      vs.push_back({pos, n, static_cast<float>(sl) / slices,
                    band.v0 + (band.v1 - band.v0) * (1 - static_cast<float>(st) / stacks), mix(upper, lower, t)});
    }
  }
  grid(vs, slices, stacks);
}

void MeshBuilder::box(Vec3 c, Vec3 h, const Skin& skin, Band band) {
  // Six faces, each its own 1x1 grid so the normals stay flat; every face
  // takes its corners from the same eight points, so the edges meet exactly.
  auto corner = [&](const float sign[3]) { return c + Vec3{sign[0] * h.x, sign[1] * h.y, sign[2] * h.z}; };
  for (int axis = 0; axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2) {
      Vec3 n;
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = static_cast<float>(side);
      std::vector<Vertex> vs;
      for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i) {
          float sign[3];
          sign[axis] = static_cast<float>(side);
          // The other two axes are taken in cyclic order. grid's winding check makes the triangles
          // face outward whatever order this gives.
          sign[(axis + 1) % 3] = static_cast<float>(2 * i - 1);
          sign[(axis + 2) % 3] = static_cast<float>(2 * j - 1);
          vs.push_back({corner(sign), n, static_cast<float>(i), band.v0 + (band.v1 - band.v0) * j, skin});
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
    float b = around(s, sides);
    for (int g = 0; g <= segments; ++g) {
      float a = around(g, segments);
      Vec3 radial = e1 * std::cos(a) + e2 * std::sin(a);
      // The normal leans from the ring's outward direction toward the axis as the tube angle b
      // goes round; it stays unit length, since radial and d are perpendicular.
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
  // The side normal is radial + d * (radius / height), perpendicular to the slanted side. The 1e-6
  // floor keeps a zero-height cone from dividing by zero.
  float slope = radius / std::max(length(tip - base), 1e-6f);
  // Rows: the middle of the base, its rim facing down, the rim facing out, the tip.
  std::vector<Vertex> vs;
  for (int r = 0; r <= 3; ++r)
    for (int s = 0; s <= sides; ++s) {
      float ang = around(s, sides);
      Vec3 radial = e1 * std::cos(ang) + e2 * std::sin(ang);
      // Rows 1 and 2 share the rim's positions but not their normals. The cells between them have
      // no area and are dropped, leaving a hard edge. Rows 0 and 3 are single points, so one
      // triangle of each of their cells is dropped too.
      Vec3 n = r < 2 ? d * -1.0f : normalize(radial + d * slope);
      Vec3 p = r == 0 ? base : r < 3 ? base + radial * radius : tip;
      vs.push_back({p, n, static_cast<float>(s) / sides, band.v0 + (band.v1 - band.v0) * (r == 3 ? 1.0f : 0.0f), skin});
    }
  grid(vs, sides, 3);
}

namespace {
void putF(std::vector<uint8_t>& out, float f) {
  uint8_t raw[4];
  // The float's bytes are copied in the machine's own byte order.
  std::memcpy(raw, &f, 4);
  out.insert(out.end(), raw, raw + 4);
}

// The four largest weights as bytes summing to 255, with their bones.
void quantize(const Skin& skin, uint8_t bones[4], uint8_t weights[4], const std::map<int, int>& slotOf) {
  Skin s = skin;
  // A stable sort keeps equal weights in skin order, so the bones kept and the slots they get are
  // repeatable.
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
  // Rounding error goes to the largest weight. For 0.5, 0.3 and 0.2 the rounded bytes are 128, 77
  // and 51, summing to 256, so weights[0] becomes 127. An empty skin gives weight 255 on slot 0.
  weights[0] = static_cast<uint8_t>(weights[0] + (255 - sum));
}
}  // namespace

tools::MdlDef MeshBuilder::build() const {
  tools::MdlDef def;
  def.skipped3Count = 0;
  def.skipped6Count = 0;
  def.skipped9Count = 0;
  std::vector<std::string> materials;
  // Materials and attributes are numbered in the order the parts first use them. A part's submesh
  // bit is its attribute's position here.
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
    // Slot entries point into def.bones, which all meshes share; unused slots stay 0.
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
          // One mesh's bone table holds at most 64 bones, however many the model uses in all.
          if (slot >= 64) throw std::logic_error("a mesh uses more than 64 bones");
          slotOf[bone] = slot;
          table[slot] = static_cast<int16_t>(it - def.bones.begin());
        }
    }
    // Indices below are written as 16-bit values relative to this mesh's first vertex, so a mesh
    // can hold at most 65535 vertices.
    if (vertexCount > 65535) throw std::logic_error("a mesh has more vertices than 16-bit indices reach");

    tools::MdlMesh mesh;
    mesh.vertexCount = vertexCount;
    mesh.materialIndex = static_cast<uint16_t>(m);
    mesh.firstSubmesh = static_cast<uint16_t>(def.submeshes.size());
    mesh.boneTableIndex = static_cast<uint16_t>(def.boneTables.size());
    // Stream 0 holds position (16 bytes, w = 1), then 4 weight bytes and 4 bone bytes: 24 bytes.
    // Stream 1 holds a normal and u, v: 20 bytes. The element offsets 0, 16, 20 and 0, 12 match
    // the layout written below.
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
      // A part's indices are local to it. Adding the count of vertices of the earlier parts of
      // this mesh makes them index the mesh's stream.
      for (uint32_t i : p.indices) lod.indices.push_back(static_cast<uint16_t>(firstVertex + i));
      def.submeshes.push_back(sub);
      firstVertex += static_cast<uint32_t>(p.vertices.size());
    }
    mesh.submeshCount = static_cast<uint16_t>(def.submeshes.size() - mesh.firstSubmesh);
    // Each mesh appends its two streams in turn to the shared vertex data and records where each
    // begins.
    mesh.streamOffsets[0] = static_cast<uint32_t>(lod.vertexData.size());
    lod.vertexData.insert(lod.vertexData.end(), stream0.begin(), stream0.end());
    mesh.streamOffsets[1] = static_cast<uint32_t>(lod.vertexData.size());
    lod.vertexData.insert(lod.vertexData.end(), stream1.begin(), stream1.end());
    def.meshes.push_back(mesh);
  }
  lod.mainIndex = 0;
  lod.mainCount = static_cast<uint16_t>(def.meshes.size());
  // Only lods[0] is filled. The second and third ranges begin after the last mesh.
  lod.secondIndex = lod.thirdIndex = lod.mainCount;
  // One box over every vertex of every mesh; with no parts it stays inverted at ±1e9.
  def.boundingBoxes = {{lo.x, lo.y, lo.z, 1, hi.x, hi.y, hi.z, 1}};
  return def;
}

}  // namespace qorin::demo
