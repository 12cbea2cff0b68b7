/*
 * Direct3D-style matrix, vector and quaternion math for row vectors: a point is a row multiplied
 * on the left of a matrix, and translation lives in row 3. matrixMultiply(a, b) applies a first,
 * then b. Builders start from Matrix{} and write only the entries that differ from it. The
 * multiply, transpose, transform and quaternion functions build their result in a local before
 * writing out, so out may be one of the inputs. Determinant and inverse go through GLM by byte
 * copy.
 */
#include "platform/math/D3DXMath.h"

#include <cmath>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace qorin {

void matrixIdentity(Matrix& out) { out = Matrix{}; }

// Row i of a times column j of b; with row vectors, v * out equals (v * a) * b.
void matrixMultiply(Matrix& out, const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  out = r;
}

void matrixTranspose(Matrix& out, const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  out = r;
}

// GLM stores matrices column by column; loading our rows as its columns gives
// the transpose, and the inverse of a transpose is the transpose of the
// inverse, so the bytes come back as our inverse.
static glm::mat4 toGlm(const Matrix& m) {
  glm::mat4 g;
  std::memcpy(&g[0][0], &m.m[0][0], sizeof(Matrix));
  return g;
}

float matrixDeterminant(const Matrix& m) { return glm::determinant(toGlm(m)); }

// A zero or non-finite determinant returns false with out unchanged, though *determinant is still
// written when asked for.
bool matrixInverse(Matrix& out, float* determinant, const Matrix& m) {
  glm::mat4 g = toGlm(m);
  float det = glm::determinant(g);
  if (determinant) *determinant = det;
  if (det == 0.0f || !std::isfinite(det)) return false;
  glm::mat4 inv = glm::inverse(g);
  std::memcpy(&out.m[0][0], &inv[0][0], sizeof(Matrix));
  return true;
}

void matrixScaling(Matrix& out, float sx, float sy, float sz) {
  out = Matrix{};
  out.m[0][0] = sx;
  out.m[1][1] = sy;
  out.m[2][2] = sz;
}

void matrixTranslation(Matrix& out, float x, float y, float z) {
  out = Matrix{};
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
}

void matrixRotationX(Matrix& out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  out = Matrix{};
  out.m[1][1] = c;
  out.m[1][2] = s;
  out.m[2][1] = -s;
  out.m[2][2] = c;
}

void matrixRotationY(Matrix& out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  out = Matrix{};
  out.m[0][0] = c;
  out.m[0][2] = -s;
  out.m[2][0] = s;
  out.m[2][2] = c;
}

// Row-vector rotation: with angle pi/2, c = 0 and s = 1, so row 0 is (0, 1, 0), and vec4Transform
// turns (1, 0, 0, 1) into (0, 1, 0, 1).
void matrixRotationZ(Matrix& out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  out = Matrix{};
  out.m[0][0] = c;
  out.m[0][1] = s;
  out.m[1][0] = -s;
  out.m[1][1] = c;
}

// The rotation matrix of q, transposed for row vectors; it is only a rotation when q has length 1.
// The identity quaternion (0, 0, 0, 1) gives an identity 3x3.
void matrixRotationQuaternion(Matrix& out, const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  out = Matrix{};
  out.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  out.m[0][1] = 2.0f * (x * y + z * w);
  out.m[0][2] = 2.0f * (x * z - y * w);
  out.m[1][0] = 2.0f * (x * y - z * w);
  out.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  out.m[1][2] = 2.0f * (y * z + x * w);
  out.m[2][0] = 2.0f * (x * z + y * w);
  out.m[2][1] = 2.0f * (y * z - x * w);
  out.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// Without a rotation, r stays Matrix{}. Scaling row i by s[i] applies the scale before the
// rotation, and translation overwrites row 3, so a point is scaled, then rotated, then moved.
void matrixTransformation(Matrix& out, const Vector3* scaling, const Quaternion* rotation, const Vector3* translation) {
  Matrix r;
  if (rotation) matrixRotationQuaternion(r, *rotation);
  if (scaling) {
    const float s[3] = {scaling->x, scaling->y, scaling->z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] *= s[i];
  }
  if (translation) {
    r.m[3][0] = translation->x;
    r.m[3][1] = translation->y;
    r.m[3][2] = translation->z;
  }
  out = r;
}

// zaxis points from at back to eye, so the view looks down -z. The axes go into columns, and row 3
// holds -dot(axis, eye), which sends eye to the origin. An up parallel to the view direction makes
// xaxis zero through vec3Normalize and the matrix degenerate.
void matrixLookAtRH(Matrix& out, const Vector3& eye, const Vector3& at, const Vector3& up) {
  Vector3 zaxis = vec3Normalize({eye.x - at.x, eye.y - at.y, eye.z - at.z});
  Vector3 xaxis = vec3Normalize(vec3Cross(up, zaxis));
  Vector3 yaxis = vec3Cross(zaxis, xaxis);
  out = Matrix{};
  const Vector3* axes[3] = {&xaxis, &yaxis, &zaxis};
  for (int j = 0; j < 3; ++j) {
    out.m[0][j] = axes[j]->x;
    out.m[1][j] = axes[j]->y;
    out.m[2][j] = axes[j]->z;
    out.m[3][j] = -vec3Dot(*axes[j], eye);
  }
}

// After dividing by w = -z, view depth z = -zNear maps to 0 (z' = -zNear * m22 + m32 = 0) and z =
// -zFar maps to 1. For example, fovY = pi/2 with aspect 2 gives yScale 1 and xScale 0.5.
void matrixPerspectiveFovRH(Matrix& out, float fovY, float aspect, float zNear, float zFar) {
  float yScale = 1.0f / std::tan(fovY * 0.5f);
  float xScale = yScale / aspect;
  out = Matrix{};
  out.m[0][0] = xScale;
  out.m[1][1] = yScale;
  out.m[2][2] = zFar / (zNear - zFar);
  out.m[2][3] = -1.0f;
  out.m[3][2] = zNear * zFar / (zNear - zFar);
  out.m[3][3] = 0.0f;
}

float vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float vec3Length(const Vector3& v) { return std::sqrt(vec3Dot(v, v)); }

// A zero vector comes back as zero instead of dividing by zero.
Vector3 vec3Normalize(const Vector3& v) {
  float len = vec3Length(v);
  if (len == 0.0f) return {};
  return {v.x / len, v.y / len, v.z / len};
}

void vec3TransformCoord(Vector3& out, const Vector3& v, const Matrix& m) {
  Vector4 r;
  vec4Transform(r, {v.x, v.y, v.z, 1.0f}, m);
  // A w of 0 gives the zero vector instead of a division by zero.
  float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
  out = {r.x * inv, r.y * inv, r.z * inv};
}

void vec3TransformNormal(Vector3& out, const Vector3& v, const Matrix& m) {
  Vector4 r;
  // With w = 0, row 3 drops out, so translation does not move a direction.
  vec4Transform(r, {v.x, v.y, v.z, 0.0f}, m);
  out = {r.x, r.y, r.z};
}

void vec4Transform(Vector4& out, const Vector4& v, const Matrix& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float r[4];
  for (int j = 0; j < 4; ++j) r[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
  out = {r[0], r[1], r[2], r[3]};
}

// Rotating by a and then by b is the Hamilton product b a.
void quaternionMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b) {
  const Quaternion& p = b;
  const Quaternion& q = a;
  Quaternion r;
  r.x = p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y);
  r.y = p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z);
  r.z = p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x);
  r.w = p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z);
  out = r;
}

// A zero quaternion comes back all zero, not as the identity.
void quaternionNormalize(Quaternion& out, const Quaternion& q) {
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len == 0.0f) {
    out = {0, 0, 0, 0};
    return;
  }
  out = {q.x / len, q.y / len, q.z / len, q.w / len};
}

// For a unit quaternion this is the opposite rotation.
void quaternionConjugate(Quaternion& out, const Quaternion& q) { out = {-q.x, -q.y, -q.z, q.w}; }

// Works on the half angle: an angle of pi gives w = cos(pi / 2) = 0 and the unit axis as x, y, z.
// A zero axis normalizes to zero, leaving only w.
void quaternionRotationAxis(Quaternion& out, const Vector3& axis, float angle) {
  Vector3 n = vec3Normalize(axis);
  float s = std::sin(angle * 0.5f);
  out = {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

// Reads only the upper 3x3 and expects a pure rotation. A positive trace takes w from the square
// root; otherwise the largest diagonal entry picks which component does, which keeps s away from
// zero. The identity gives trace 3, s = 4, w = 1 and x = y = z = 0.
void quaternionRotationMatrix(Quaternion& out, const Matrix& m) {
  // m holds the transposed rotation (row vectors), so m[i][j] is R(j, i).
  float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m.m[1][2] - m.m[2][1]) / s;
    q.y = (m.m[2][0] - m.m[0][2]) / s;
    q.z = (m.m[0][1] - m.m[1][0]) / s;
  } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
    float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
    q.w = (m.m[1][2] - m.m[2][1]) / s;
    q.x = 0.25f * s;
    q.y = (m.m[1][0] + m.m[0][1]) / s;
    q.z = (m.m[2][0] + m.m[0][2]) / s;
  } else if (m.m[1][1] > m.m[2][2]) {
    float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
    q.w = (m.m[2][0] - m.m[0][2]) / s;
    q.x = (m.m[1][0] + m.m[0][1]) / s;
    q.y = 0.25f * s;
    q.z = (m.m[2][1] + m.m[1][2]) / s;
  } else {
    float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
    q.w = (m.m[0][1] - m.m[1][0]) / s;
    q.x = (m.m[2][0] + m.m[0][2]) / s;
    q.y = (m.m[2][1] + m.m[1][2]) / s;
    q.z = 0.25f * s;
  }
  out = q;
}

}  // namespace qorin
