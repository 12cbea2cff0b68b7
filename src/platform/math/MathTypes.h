#pragma once
// The vector, quaternion and matrix types of the Direct3D 9 era (D3DXVECTOR3,
// D3DXQUATERNION, D3DXMATRIX): plain floats, matrices row-major and used with
// row vectors (v' = v * M), so a translation sits in the fourth row.
namespace qorin {

struct Vector2 {
  float x = 0, y = 0;
};
struct Vector3 {
  float x = 0, y = 0, z = 0;
};
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
};
struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

static_assert(sizeof(Matrix) == 64);
static_assert(sizeof(Vector4) == 16);

}  // namespace qorin
