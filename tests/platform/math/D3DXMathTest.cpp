// The D3DX-style helpers against results worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/D3DXMath.h"

namespace qorin {
namespace {

constexpr float kHalfPi = 1.57079632679f;

Matrix rows(std::initializer_list<float> values) {
  Matrix m;
  auto it = values.begin();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = *it++;
  return m;
}

void expectMatrixNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "row " << i << " column " << j;
}

void expectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirst) {
  Matrix a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  Matrix b = rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1});
  Matrix out;
  matrixMultiply(out, a, b);
  // Row 0: (1, 2, 3, 4) * b = (1*2 + 4*1, 2*3 + 4*1, 3*4 + 4*1, 4*1).
  expectMatrixNear(out, rows({6, 10, 16, 4, 18, 26, 36, 8, 30, 42, 56, 12, 42, 58, 76, 16}));

  // Scale by 2, then move by (1, 0, 0): (1, 1, 1) goes to (3, 2, 2).
  Matrix s, t, st;
  matrixScaling(s, 2, 2, 2);
  matrixTranslation(t, 1, 0, 0);
  matrixMultiply(st, s, t);
  Vector3 p;
  vec3TransformCoord(p, {1, 1, 1}, st);
  expectVectorNear(p, {3, 2, 2});
  // The output may be an input.
  matrixMultiply(s, s, t);
  expectMatrixNear(s, st);
}

TEST(D3DXMath, TransposeAndInverse) {
  Matrix a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  Matrix t;
  matrixTranspose(t, a);
  expectMatrixNear(t, rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));

  // Scale (2, 4, 8) then move (1, 2, 3): the inverse moves back and divides.
  Matrix m = rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1});
  Matrix inv;
  float det = 0;
  ASSERT_TRUE(matrixInverse(inv, &det, m));
  EXPECT_FLOAT_EQ(det, 64.0f);
  expectMatrixNear(inv, rows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1}));

  // A singular matrix is refused and leaves the output alone.
  Matrix untouched = rows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  Matrix out = untouched;
  EXPECT_FALSE(matrixInverse(out, &det, a));
  EXPECT_FLOAT_EQ(det, 0.0f);
  expectMatrixNear(out, untouched);
}

TEST(D3DXMath, RotationsAboutXAndY) {
  Matrix rx, ry;
  matrixRotationX(rx, kHalfPi);
  matrixRotationY(ry, kHalfPi);
  Vector3 p;
  // A quarter turn about x takes +y to +z; about y takes +z to +x.
  vec3TransformCoord(p, {0, 1, 0}, rx);
  expectVectorNear(p, {0, 0, 1});
  vec3TransformCoord(p, {0, 0, 1}, ry);
  expectVectorNear(p, {1, 0, 0});
  vec3TransformCoord(p, {1, 0, 0}, ry);
  expectVectorNear(p, {0, 0, -1});
  float c = std::cos(0.3f), s = std::sin(0.3f);
  matrixRotationX(rx, 0.3f);
  expectMatrixNear(rx, rows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));
  matrixRotationY(ry, 0.3f);
  expectMatrixNear(ry, rows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}));
}

TEST(D3DXMath, TransformationIsScaleThenRotationThenTranslation) {
  // A quarter turn about z: (x, y) -> (-y, x).
  Quaternion q{0, 0, std::sin(kHalfPi / 2), std::cos(kHalfPi / 2)};
  Vector3 scale{2, 3, 4}, move{10, 20, 30};
  Matrix m;
  matrixTransformation(m, &scale, &q, &move);
  expectMatrixNear(m, rows({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1}));
  Vector3 p;
  vec3TransformCoord(p, {1, 1, 1}, m);  // (2, 3, 4) -> (-3, 2, 4) -> (7, 22, 34)
  expectVectorNear(p, {7, 22, 34});

  // The same as the product of its three parts, and the quaternion matrix
  // matches the rotation about an axis.
  Matrix s, r, t, sr, srt, rz;
  matrixScaling(s, 2, 3, 4);
  matrixRotationQuaternion(r, q);
  matrixRotationZ(rz, kHalfPi);
  expectMatrixNear(r, rz);
  matrixTranslation(t, 10, 20, 30);
  matrixMultiply(sr, s, r);
  matrixMultiply(srt, sr, t);
  expectMatrixNear(m, srt);
  // Null parts are left out.
  matrixTransformation(m, nullptr, nullptr, &move);
  expectMatrixNear(m, t);
}

TEST(D3DXMath, TransformCoordDividesByW) {
  Matrix m = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1});  // w' = z + 1
  Vector3 p;
  vec3TransformCoord(p, {2, 4, 1}, m);
  expectVectorNear(p, {1, 2, 0.5f});
  Vector3 n;
  Matrix t;
  matrixTranslation(t, 5, 5, 5);
  vec3TransformNormal(n, {1, 2, 3}, t);
  expectVectorNear(n, {1, 2, 3});
}

TEST(D3DXMath, LookAtRHPutsTheEyeAtTheOriginLookingDownMinusZ) {
  Matrix view;
  matrixLookAtRH(view, {0, 0, 5}, {0, 0, 0}, {0, 1, 0});
  expectMatrixNear(view, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}));

  // From +x looking at the origin: the target is in front (-z), +y stays up,
  // and -z of the world is to the right.
  matrixLookAtRH(view, {3, 0, 0}, {0, 0, 0}, {0, 1, 0});
  Vector3 p;
  vec3TransformCoord(p, {0, 0, 0}, view);
  expectVectorNear(p, {0, 0, -3});
  vec3TransformCoord(p, {3, 1, 0}, view);
  expectVectorNear(p, {0, 1, 0});
  vec3TransformCoord(p, {3, 0, -1}, view);
  expectVectorNear(p, {1, 0, 0});
}

TEST(D3DXMath, PerspectiveFovRHMapsNearAndFarToZeroAndOne) {
  Matrix proj;
  matrixPerspectiveFovRH(proj, kHalfPi, 2.0f, 1.0f, 11.0f);
  // cot(45 degrees) = 1; zf / (zn - zf) = -1.1; zn zf / (zn - zf) = -1.1.
  expectMatrixNear(proj, rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.1f, -1, 0, 0, -1.1f, 0}));
  Vector3 p;
  vec3TransformCoord(p, {0, 0, -1}, proj);
  EXPECT_NEAR(p.z, 0.0f, 1e-6f);
  vec3TransformCoord(p, {0, 0, -11}, proj);
  EXPECT_NEAR(p.z, 1.0f, 1e-6f);
  vec3TransformCoord(p, {2, 1, -1}, proj);  // the edges of the view at the near plane
  expectVectorNear(p, {1, 1, 0});
}

TEST(D3DXMath, QuaternionMultiplyRotatesByTheFirstThenTheSecond) {
  Quaternion qx, qy, both;
  quaternionRotationAxis(qx, {1, 0, 0}, kHalfPi);
  quaternionRotationAxis(qy, {0, 2, 0}, kHalfPi);  // the axis is normalised
  quaternionMultiply(both, qx, qy);
  Matrix mx, my, mxy, mq;
  matrixRotationX(mx, kHalfPi);
  matrixRotationY(my, kHalfPi);
  matrixMultiply(mxy, mx, my);
  matrixRotationQuaternion(mq, both);
  expectMatrixNear(mq, mxy);

  // +y -> +z (about x) -> +x (about y).
  Vector3 p;
  vec3TransformCoord(p, {0, 1, 0}, mq);
  expectVectorNear(p, {1, 0, 0});

  Quaternion back;
  quaternionRotationMatrix(back, mxy);
  if (back.w * both.w < 0) back = {-back.x, -back.y, -back.z, -back.w};
  EXPECT_NEAR(back.x, both.x, 1e-5f);
  EXPECT_NEAR(back.y, both.y, 1e-5f);
  EXPECT_NEAR(back.z, both.z, 1e-5f);
  EXPECT_NEAR(back.w, both.w, 1e-5f);

  Quaternion n;
  quaternionNormalize(n, {0, 3, 0, 4});
  EXPECT_FLOAT_EQ(n.y, 0.6f);
  EXPECT_FLOAT_EQ(n.w, 0.8f);
  Quaternion c;
  quaternionConjugate(c, n);
  Quaternion id;
  quaternionMultiply(id, n, c);
  EXPECT_NEAR(id.w, 1.0f, 1e-6f);
  EXPECT_NEAR(id.y, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace qorin
