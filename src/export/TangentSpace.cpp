/*
 * Adds, for every triangle, the directions in which u and v grow across it onto its three corners.
 * Each vertex's summed u direction is then made perpendicular to its normal and unit length. Its w
 * gives the side on which the summed v direction lies. Every index in triangles must be below the
 * sizes of all three input arrays.
 */
#include "export/TangentSpace.h"

#include <cmath>

namespace qorin::exporter {
namespace {

using Vec3 = std::array<float, 3>;
Vec3 sub(const std::array<float, 4>& a, const std::array<float, 4>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

std::vector<std::array<float, 4>> computeTangents(const std::vector<std::array<float, 4>>& positions,
                                                  const std::vector<std::array<float, 4>>& normals,
                                                  const std::vector<std::array<float, 4>>& texcoords,
                                                  const std::vector<uint32_t>& triangles) {
  const size_t count = positions.size();
  std::vector<Vec3> tangent(count, Vec3{0, 0, 0}), bitangent(count, Vec3{0, 0, 0});
  // A trailing group of fewer than three indices is ignored.
  for (size_t t = 0; t + 3 <= triangles.size(); t += 3) {
    const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
    const Vec3 e1 = sub(positions[i1], positions[i0]), e2 = sub(positions[i2], positions[i0]);
    const float du1 = texcoords[i1][0] - texcoords[i0][0], dv1 = texcoords[i1][1] - texcoords[i0][1];
    const float du2 = texcoords[i2][0] - texcoords[i0][0], dv2 = texcoords[i2][1] - texcoords[i0][1];
    // This is the determinant of the UV edges: du1 = 1, dv1 = 0, du2 = 0, dv2 = 1 gives det = 1,
    // sdir = e1 and tdir = e2.
    const float det = du1 * dv2 - du2 * dv1;
    // UVs collapsed to a line or a point give no direction, so the triangle adds nothing.
    if (std::fabs(det) < 1e-20f) continue;
    const float r = 1.0f / det;
    const Vec3 sdir{(e1[0] * dv2 - e2[0] * dv1) * r, (e1[1] * dv2 - e2[1] * dv1) * r, (e1[2] * dv2 - e2[2] * dv1) * r};
    const Vec3 tdir{(e2[0] * du1 - e1[0] * du2) * r, (e2[1] * du1 - e1[1] * du2) * r, (e2[2] * du1 - e1[2] * du2) * r};
    for (uint32_t i : {i0, i1, i2})
      for (int c = 0; c < 3; ++c) {
        tangent[i][c] += sdir[c];
        bitangent[i][c] += tdir[c];
      }
  }
  std::vector<std::array<float, 4>> out(count);
  for (size_t v = 0; v < count; ++v) {
    const Vec3 n{normals[v][0], normals[v][1], normals[v][2]};
    Vec3 t = tangent[v];
    // Removes the part along the normal, which is correct only when the normal is unit length.
    const float along = dot(n, t);
    for (int c = 0; c < 3; ++c) t[c] -= n[c] * along;
    // In double: the squares of large finite components stay finite.
    double length = std::sqrt(double(t[0]) * t[0] + double(t[1]) * t[1] + double(t[2]) * t[2]);
    // Written as !(length > 1e-12) so that a NaN length also takes this branch.
    if (!(length > 1e-12) || !std::isfinite(length)) {
      // No usable texture direction (or none made of finite numbers): any
      // direction across the normal.
      t = std::fabs(n[0]) < 0.9f ? cross(n, Vec3{1, 0, 0}) : cross(n, Vec3{0, 1, 0});
      length = std::sqrt(double(dot(t, t)));
    }
    for (float& c : t) c = float(c / length);
    // The value is -1 when the summed v direction points against cross(n, t).
    const float w = dot(cross(n, t), bitangent[v]) < 0.0f ? -1.0f : 1.0f;
    out[v] = {t[0], t[1], t[2], w};
  }
  return out;
}

}  // namespace qorin::exporter
