/*
 * Finds the box that a character's skinned vertices fill at a few animation times, and the
 * orbit-camera target and distance that show that box whole. collectMeshes does the work that does
 * not change with time: it reads each visible model's level-0 main meshes once and resolves their
 * bone-table slots to joints. posedBounds then poses the character at each time, and skinInto
 * grows one shared box from a sample of each mesh's vertices, each one blended by its joint
 * matrices. frameBox measures the box's eight corners along the camera's back, right and up axes
 * to find the nearest distance that keeps every corner inside the margin.
 */
#include "app/shell/CharacterFraming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "export/MeshVertices.h"
#include "render/FrameProjection.h"

namespace qorin::app {
namespace {

// The share of the picture the box may fill in each direction.
constexpr float kFill = 0.9f;
// A framing skins at most about this many vertices of each mesh per time:
// the box of a dense mesh is found well enough from a sample.
constexpr uint32_t kVerticesPerMesh = 6000;

// One mesh's vertices and the skeleton bone behind each slot of its bone table.
struct SkinnedMesh {
  // The model slot whose joints the bone indices refer to. getJointMatrix and findJoint are both
  // asked with it.
  int slot = 0;
  exporter::MeshVertices vertices;
  // The joint for each bone-table slot. A negative value marks a slot that skinInto never fetches
  // a matrix for.
  std::array<int, mdl::kBoneTableEntries> bones{};
};

// Skips models that are empty or hidden, models with no level of detail, meshes flagged with a
// problem, and meshes with no vertex to read. Only the first level's main meshes are used.
std::vector<SkinnedMesh> collectMeshes(CQorinCharactor& character) {
  std::vector<SkinnedMesh> meshes;
  ModelOwner& owner = character.modelOwner();
  for (int slot = 0; slot < kModelSlotCount; ++slot) {
    CQorinModel& model = character.model(slot);
    if (!model.hasData() || !model.visible) continue;
    const mdl::Layout& layout = model.layout();
    if (layout.lodCount == 0) continue;
    const mdl::Layout::Lod lod = layout.lod(0);
    for (uint32_t m = lod.mainIndex; m < uint32_t(lod.mainIndex) + lod.mainCount; ++m) {
      if (model.meshProblem(m)) continue;
      SkinnedMesh mesh;
      mesh.slot = slot;
      if (!exporter::readMeshVertices(layout, m, mesh.vertices) || mesh.vertices.count == 0) continue;
      const uint32_t table = layout.mesh(m).boneTable;
      // Every slot starts at -1, so a negative or out-of-range table entry leaves it unresolved.
      for (uint32_t k = 0; k < mdl::kBoneTableEntries; ++k) {
        mesh.bones[k] = -1;
        const int16_t entry = layout.boneTableEntry(table, k);
        if (entry < 0 || uint32_t(entry) >= layout.boneCount) continue;
        // The bone's name is copied into a std::string so that findJoint gets a terminated C
        // string.
        const std::string name(layout.string(layout.boneName(uint32_t(entry))));
        mesh.bones[k] = owner.findJoint(slot, name.c_str());
      }
      meshes.push_back(std::move(mesh));
    }
  }
  return meshes;
}

// p (w = 1) times a row-vector matrix.
std::array<float, 3> transform(const std::array<float, 4>& p, const Matrix& m) {
  std::array<float, 3> out{};
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
  return out;
}

// Grows the box to hold p. Against the infinite start that posedBounds sets, the first point
// becomes both corners.
void include(BoundingBox& box, const std::array<float, 3>& p) {
  box.minimum.x = std::min(box.minimum.x, p[0]);
  box.minimum.y = std::min(box.minimum.y, p[1]);
  box.minimum.z = std::min(box.minimum.z, p[2]);
  box.maximum.x = std::max(box.maximum.x, p[0]);
  box.maximum.y = std::max(box.maximum.y, p[1]);
  box.maximum.z = std::max(box.maximum.z, p[2]);
}

// The joint matrices are fetched once per call, so they follow the pose from the last
// character.update.
void skinInto(CQorinCharactor& character, const SkinnedMesh& mesh, BoundingBox& box) {
  ModelOwner& owner = character.modelOwner();
  std::array<Matrix, mdl::kBoneTableEntries> joints;
  for (uint32_t k = 0; k < mdl::kBoneTableEntries; ++k)
    if (mesh.bones[k] >= 0) owner.getJointMatrix(mesh.slot, mesh.bones[k], joints[k]);
  const exporter::MeshVertices& v = mesh.vertices;
  // A vertex with no weights or no bone slots is moved by slot 0's joint alone.
  const bool weighted = !v.weights.empty() && !v.boneSlots.empty();
  // Samples every step-th vertex. For example, 13000 vertices give step 2, so about 6500 are used.
  // 5000 vertices give step 1, so all are used.
  const uint32_t step = std::max<uint32_t>(1, v.count / kVerticesPerMesh);
  for (uint32_t i = 0; i < v.count; i += step) {
    if (!weighted) {
      include(box, transform(v.position[i], joints[0]));
      continue;
    }
    std::array<float, 3> sum{};
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const float w = v.weights[i][k];
      const uint8_t s = v.boneSlots[i][k];
      // This skips zero and negative weights, NaN weights (the negated comparison catches them),
      // and slots past the table.
      if (!(w > 0.0f) || s >= mdl::kBoneTableEntries) continue;
      const std::array<float, 3> p = transform(v.position[i], joints[s]);
      for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
      total += w;
    }
    // A vertex with no usable influence adds nothing to the box.
    if (!(total > 0.0f)) continue;
    // Divides by the weight actually used, so partial weights still give a point on the blend. For
    // example, weights 0.5 and 0.25 are divided by 0.75.
    for (float& c : sum) c /= total;
    include(box, sum);
  }
}

}  // namespace

// A zero, negative or NaN length, or a count of 1 or less, gives the single time 0. Otherwise the
// times are spaced by length/count, and the length itself is never reached. For example, length 2
// and count 4 give 0, 0.5, 1 and 1.5.
std::vector<float> framingTimes(float animationLength, int count) {
  if (!(animationLength > 0.0f) || count <= 1) return {0.0f};
  std::vector<float> times;
  for (int i = 0; i < count; ++i) times.push_back(animationLength * static_cast<float>(i) / static_cast<float>(count));
  return times;
}

bool posedBounds(CQorinCharactor& character, const std::vector<float>& times, BoundingBox& box) {
  const std::vector<SkinnedMesh> meshes = collectMeshes(character);
  if (meshes.empty()) return false;
  constexpr float kFar = std::numeric_limits<float>::infinity();
  // The box starts inside out at plus and minus infinity, so the first skinned point sets it.
  box.minimum = {kFar, kFar, kFar, 1.0f};
  box.maximum = {-kFar, -kFar, -kFar, 1.0f};
  for (float t : times) {
    // The character must be posed at t before its meshes are skinned, so this call comes first.
    character.update(t);
    for (const SkinnedMesh& mesh : meshes) skinInto(character, mesh, box);
  }
  // If every sampled vertex was skipped, the box is still inverted and infinite, so the result is
  // false.
  return box.minimum.x <= box.maximum.x && std::isfinite(box.minimum.x) && std::isfinite(box.maximum.x);
}

Framing frameBox(const BoundingBox& box, const OrbitCamera& camera, float aspect) {
  Framing framing;
  framing.targetX = (box.minimum.x + box.maximum.x) * 0.5f;
  framing.targetY = (box.minimum.y + box.maximum.y) * 0.5f;
  framing.targetZ = (box.minimum.z + box.maximum.z) * 0.5f;
  // The camera's axes as the look-at view makes them: back (from the target
  // to the eye), right and up.
  OrbitCamera unit = camera;
  // A distance of 1 and a zeroed target make the eye that cameraEyeAndTarget returns the unit back
  // direction itself.
  unit.distance = 1.0f;
  unit.targetX = unit.targetHeight = 0.0f;
  Vector3 back, origin;
  cameraEyeAndTarget(unit, back, origin);
  // Right is back turned a quarter turn in the ground plane. When the camera looks straight up or
  // down that length is near zero, and +x is used instead.
  const float rightLength = std::sqrt(back.z * back.z + back.x * back.x);
  const Vector3 right = rightLength > 1e-6f ? Vector3{back.z / rightLength, 0.0f, -back.x / rightLength}
                                            : Vector3{1.0f, 0.0f, 0.0f};
  // Up is back crossed with right, so the three axes are at right angles to each other.
  const Vector3 up = {back.y * right.z - back.z * right.y, back.z * right.x - back.x * right.z,
                      back.x * right.y - back.y * right.x};
  auto dot = [](const Vector3& a, float x, float y, float z) { return a.x * x + a.y * y + a.z * z; };
  const float tanHalf = std::tan(kFrameFieldOfViewY * 0.5f) * kFill;
  // The aspect is held at 0.05 or above, so that a zero or negative aspect cannot divide by zero.
  const float safeAspect = std::max(aspect, 0.05f);
  float distance = kMinDistance;
  for (int corner = 0; corner < 8; ++corner) {
    const float x = ((corner & 1) ? box.maximum.x : box.minimum.x) - framing.targetX;
    const float y = ((corner & 2) ? box.maximum.y : box.minimum.y) - framing.targetY;
    const float z = ((corner & 4) ? box.maximum.z : box.minimum.z) - framing.targetZ;
    const float ahead = -dot(back, x, y, z);  // towards the target from the eye
    const float across = std::abs(dot(right, x, y, z));
    const float high = std::abs(dot(up, x, y, z));
    // Each corner needs the distance at which its offset across, or up, fits within tanHalf of its
    // depth. The near-plane term keeps the corner 1.5 near planes ahead of the eye. For example, a
    // corner 1 unit to the right with ahead = -0.5 needs 1/(tanHalf*aspect) + 0.5.
    distance = std::max({distance, across / (tanHalf * safeAspect) - ahead, high / tanHalf - ahead,
                         kFrameNearPlane * 1.5f - ahead});
  }
  // Very small or very large boxes are held within the camera's limits here.
  framing.distance = std::clamp(distance, kMinDistance, kMaxDistance);
  return framing;
}

}  // namespace qorin::app
