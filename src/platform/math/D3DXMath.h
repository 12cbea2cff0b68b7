#pragma once
// The matrix, vector and quaternion helpers of the Direct3D 9 era, with its
// conventions: row vectors (v' = v * M), matrices row-major with the
// translation in the fourth row, right-handed camera helpers, and quaternions
// x, y, z, w whose product a * b means "rotate by a, then by b".
//
// The helpers take the output first, like their D3DX counterparts, and the
// output may be the same object as an input.
#include "platform/math/MathTypes.h"

namespace qorin {

// Matrices.
void matrixIdentity(Matrix& out);
// out = a * b: a point is transformed by a first, then by b.
void matrixMultiply(Matrix& out, const Matrix& a, const Matrix& b);
void matrixTranspose(Matrix& out, const Matrix& m);
// The inverse of m; false (out untouched) when m is singular. determinant
// receives m's determinant when not null.
bool matrixInverse(Matrix& out, float* determinant, const Matrix& m);
float matrixDeterminant(const Matrix& m);

void matrixScaling(Matrix& out, float sx, float sy, float sz);
void matrixTranslation(Matrix& out, float x, float y, float z);
// Rotations by angle radians, counterclockwise when looking down the axis
// toward the origin.
void matrixRotationX(Matrix& out, float angle);
void matrixRotationY(Matrix& out, float angle);
void matrixRotationZ(Matrix& out, float angle);
// The rotation of a quaternion, used as given (not normalised).
void matrixRotationQuaternion(Matrix& out, const Quaternion& q);
// scale, then rotate, then translate (no scaling centre, scaling rotation or
// rotation centre). A null argument stands for no scaling / rotation /
// translation.
void matrixTransformation(Matrix& out, const Vector3* scaling, const Quaternion* rotation, const Vector3* translation);

// A right-handed view matrix looking from eye toward at; up gives the roll.
void matrixLookAtRH(Matrix& out, const Vector3& eye, const Vector3& at, const Vector3& up);
// A right-handed perspective projection: fovY radians of vertical field, depth
// mapped to 0 at zNear and 1 at zFar.
void matrixPerspectiveFovRH(Matrix& out, float fovY, float aspect, float zNear, float zFar);

// Vectors.
float vec3Dot(const Vector3& a, const Vector3& b);
Vector3 vec3Cross(const Vector3& a, const Vector3& b);
float vec3Length(const Vector3& v);
// v scaled to length 1; a zero vector stays zero.
Vector3 vec3Normalize(const Vector3& v);
// (v, 1) * m, divided by the resulting w.
void vec3TransformCoord(Vector3& out, const Vector3& v, const Matrix& m);
// (v, 0) * m: a direction, translation ignored.
void vec3TransformNormal(Vector3& out, const Vector3& v, const Matrix& m);
void vec4Transform(Vector4& out, const Vector4& v, const Matrix& m);

// Quaternions.
// out = a * b: the rotation a followed by the rotation b.
void quaternionMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b);
void quaternionNormalize(Quaternion& out, const Quaternion& q);
void quaternionConjugate(Quaternion& out, const Quaternion& q);
// The rotation by angle radians about axis (normalised here).
void quaternionRotationAxis(Quaternion& out, const Vector3& axis, float angle);
// The rotation part of a pure rotation matrix.
void quaternionRotationMatrix(Quaternion& out, const Matrix& m);

}  // namespace qorin
