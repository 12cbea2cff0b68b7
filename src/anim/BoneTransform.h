#pragma once
// A bone's translation, rotation quaternion (x, y, z, w) and scale, each four
// floats, 48 bytes: the layout the tagfile stores transforms in. Local
// transforms become model-space transforms through multiply().
#include "platform/math/MathTypes.h"

namespace qorin {

struct BoneTransform {
  Vector4 translation{0, 0, 0, 0};
  Vector4 rotation{0, 0, 0, 1};
  Vector4 scale{1, 1, 1, 0};
};
static_assert(sizeof(BoneTransform) == 48);

// The Hamilton product a b of two quaternions (w the real part).
Vector4 quaternionProduct(const Vector4& a, const Vector4& b);
Vector4 add4(const Vector4& a, const Vector4& b);
Vector4 mul4(const Vector4& a, const Vector4& b);

// a applied after b: b's translation is rotated by a's rotation (a's scale is
// not applied to it) and added to a's; rotations multiply, scales multiply
// componentwise. Nothing is normalised.
BoneTransform multiply(const BoneTransform& a, const BoneTransform& b);

}  // namespace qorin
