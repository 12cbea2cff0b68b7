/*
 * Composes bone transforms. multiply() rotates the child's translation by the parent's quaternion
 * and adds the parent's translation. It combines the two rotations with the Hamilton product and
 * multiplies the scales componentwise.
 */
#include "anim/BoneTransform.h"

namespace qorin {

Vector4 quaternionProduct(const Vector4& a, const Vector4& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

Vector4 add4(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

Vector4 mul4(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

BoneTransform multiply(const BoneTransform& a, const BoneTransform& b) {
  const Vector4& q = a.rotation;
  const Vector4& v = b.translation;
  // This is the rotation v' = 2((w² − ½)v + (q·v)q + w(q×v)), which equals q v q* for a unit q.
  // Here d is q·v and c is w² − ½. With the identity q = (0,0,0,1), c = 0.5 and d = 0, so the
  // translation becomes a.translation + v.
  const float d = q.x * v.x + q.y * v.y + q.z * v.z;
  const float c = q.w * q.w - 0.5f;
  BoneTransform r;
  r.translation.x = a.translation.x + 2.0f * (c * v.x + d * q.x + q.w * (q.y * v.z - q.z * v.y));
  r.translation.y = a.translation.y + 2.0f * (c * v.y + d * q.y + q.w * (q.z * v.x - q.x * v.z));
  r.translation.z = a.translation.z + 2.0f * (c * v.z + d * q.z + q.w * (q.x * v.y - q.y * v.x));
  r.translation.w = a.translation.w + 2.0f * (c * v.w + d * q.w);
  r.rotation = quaternionProduct(a.rotation, b.rotation);
  r.scale = mul4(a.scale, b.scale);
  return r;
}

}  // namespace qorin
