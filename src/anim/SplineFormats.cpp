/*
 * Turns the packed bytes of spline control points back into floats and unit quaternions. The size
 * and alignment tables give each rotation format's stride. decodeRotation dispatches to one
 * decoder per layout, and the three-component decoders share placeThree to rebuild the dropped
 * component. Scale constants are kept as bit patterns and turned into floats or doubles by copying
 * their bytes.
 */
#include "anim/SplineFormats.h"

#include <cmath>
#include <cstring>

namespace qorin::spline {

uint32_t rotationBytes(uint32_t format) {
  // Indexed by RotationFormat; each entry matches what its decoder below reads (one u32 for
  // kPolar32, five u8 for kThreeComponent40, three u16 for kThreeComponent48), and an unknown
  // format gives 0 so a caller can reject it.
  static const uint32_t kBytes[kRotationFormatCount] = {4, 5, 6, 3, 2, 16};
  return format < kRotationFormatCount ? kBytes[format] : 0;
}

uint32_t rotationAlignment(uint32_t format) {
  static const uint32_t kAlign[kRotationFormatCount] = {4, 1, 2, 1, 2, 4};
  // An unknown format falls back to 1, which puts no constraint on the offset.
  return format < kRotationFormatCount ? kAlign[format] : 1;
}

float floatFromBits(uint32_t bits) {
  float f;
  // Copying the bytes reinterprets the pattern as a float without a pointer cast; the size 4
  // relies on float being 32 bits.
  std::memcpy(&f, &bits, 4);
  return f;
}

double doubleFromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

float dequantize(uint32_t q, uint32_t format, float minValue, float maxValue) {
  // Only kScalar8 uses 255 steps; any other format, known or not, divides by 65535. Example: q =
  // 128 in kScalar8 over [-1, 1] gives -1 + 2 * 128 / 255, about 0.0039.
  double full = format == kScalar8 ? 255.0 : 65535.0;
  return static_cast<float>(minValue + (maxValue - minValue) * (q / full));
}

namespace {

Vector4 decodePolar32(ByteView b) {
  const uint32_t v = b.u32(0);
  // Bits 18-27 hold a 10-bit r, and w = 1 - (r/1023)^2, so r = 0 gives w = 1 and r = 1023 gives w
  // = 0.
  double r = (v >> 18) & 0x3FF;
  double R = 1.0 - (r / 1023.0) * (r / 1023.0);
  // The low 18 bits index a triangle of points: row s = floor(sqrt(p)) sets phi from 0 to half the
  // kPolarPhiPi value over rows 0-511, and p - s*s, from 0 to 2s, sets theta. Example: p = 20
  // gives s = 4 and theta = 4 / 8 of half the kPolarThetaPi value.
  uint32_t p = v & 0x3FFFF;
  double s = std::floor(std::sqrt(static_cast<double>(p)));
  double phi = s / 511.0 * 0.5 * doubleFromBits(kPolarPhiPi);
  // Row 0 holds only p = 0, so theta is fixed at 0 there instead of dividing by zero.
  double theta = s == 0 ? 0.0 : (p - s * s) / (2.0 * s) * 0.5 * doubleFromBits(kPolarThetaPi);
  // Scaling the direction by sqrt(1 - w*w) gives the result unit length.
  double k = std::sqrt(1.0 - R * R);
  Vector4 q{static_cast<float>(std::cos(theta) * std::sin(phi) * k), static_cast<float>(std::sin(theta) * std::sin(phi) * k),
            static_cast<float>(std::cos(phi) * k), static_cast<float>(R)};
  // Bits 28-31 put back each component's sign, which the unsigned fields above cannot hold.
  if (v & (1u << 28)) q.x = -q.x;
  if (v & (1u << 29)) q.y = -q.y;
  if (v & (1u << 30)) q.z = -q.z;
  if (v & (1u << 31)) q.w = -q.w;
  return q;
}

// a, b, c fill the components other than the omitted one, in x, y, z, w order;
// the omitted one is rebuilt from the unit length.
Vector4 placeThree(float a, float b, float c, uint32_t omitted, bool negative) {
  float values[4];
  const float given[3] = {a, b, c};
  int next = 0;
  // The square root is never negative, so the omitted component's sign has to come in separately.
  float rest = 1.0f - a * a - b * b - c * c;
  float missing = std::sqrt(rest);
  if (negative) missing = -missing;
  // next advances only on the given slots. Example: omitted = 1 gives {a, missing, b, c}.
  for (uint32_t i = 0; i < 4; ++i) values[i] = i == omitted ? missing : given[next++];
  return {values[0], values[1], values[2], values[3]};
}

Vector4 decodeThreeComponent40(ByteView b) {
  uint64_t v = 0;
  // Five bytes read little-endian: three 12-bit fields at bits 0, 12 and 24, the omitted index in
  // bits 36-37 and its sign in bit 38.
  for (int i = 0; i < 5; ++i) v |= static_cast<uint64_t>(b.u8(i)) << (8 * i);
  const float g = floatFromBits(kThreeComponent40Scale);
  // Fields are centred at 2047, so 2047 decodes to 0 and 0 to -2047 times the scale.
  auto map = [&](uint64_t bits) { return (static_cast<float>(bits & 0xFFF) - 2047.0f) * g; };
  return placeThree(map(v), map(v >> 12), map(v >> 24), (v >> 36) & 3, (v >> 38) & 1);
}

Vector4 decodeThreeComponent48(ByteView b) {
  uint16_t w[3];
  for (int i = 0; i < 3; ++i) w[i] = b.u16(2 * i);
  const float g = floatFromBits(kThreeComponent48Scale);
  auto map = [&](uint16_t word) { return (static_cast<float>(word & 0x7FFF) - 16383.0f) * g; };
  // Each word is a 15-bit value under a top bit. The top bits of words 0 and 1 give the omitted
  // index (word 0 the low bit) and word 2's top bit its sign. Example: top bits 1 and 1 omit index
  // 3, w.
  uint32_t omitted = (w[0] >> 15) + 2 * (w[1] >> 15);
  return placeThree(map(w[0]), map(w[1]), map(w[2]), omitted, w[2] >> 15);
}

Vector4 decodeThreeComponent24(ByteView bytes) {
  const uint8_t b[3] = {bytes.u8(0), bytes.u8(1), bytes.u8(2)};
  const float g = floatFromBits(kThreeComponent24Scale);
  auto map = [&](uint8_t byte) { return (static_cast<float>(byte & 0x7F) - 63.0f) * g; };
  // Same layout as the 48-bit form, one byte per component: 7-bit fields centred at 63.
  uint32_t omitted = (b[0] >> 7) + 2 * (b[1] >> 7);
  return placeThree(map(b[0]), map(b[1]), map(b[2]), omitted, b[2] >> 7);
}

Vector4 decodeNibbles16(ByteView bytes) {
  const uint8_t b[2] = {bytes.u8(0), bytes.u8(1)};
  const float h = floatFromBits(kNibbles16Scale);
  // Each nibble is a whole component centred at 7, so it spans -7 to 8 steps. Byte 0's low and
  // high nibbles are x and y, byte 1's are z and w.
  auto map = [&](int nibble) { return static_cast<float>(nibble - 7) * h; };
  return {map(b[0] & 0xF), map(b[0] >> 4), map(b[1] & 0xF), map(b[1] >> 4)};
}

Vector4 decodeRawFloat128(ByteView b) {
  return {b.f32(0), b.f32(4), b.f32(8), b.f32(12)};
}

}  // namespace

Vector4 decodeRotation(uint32_t format, ByteView bytes) {
  switch (format) {
    case kPolar32:
      return decodePolar32(bytes);
    case kThreeComponent40:
      return decodeThreeComponent40(bytes);
    case kThreeComponent48:
      return decodeThreeComponent48(bytes);
    case kThreeComponent24:
      return decodeThreeComponent24(bytes);
    case kNibbles16:
      return decodeNibbles16(bytes);
    case kRawFloat128:
      return decodeRawFloat128(bytes);
    default:
      // An unknown format decodes as (0, 0, 0, 1), the identity with w last.
      return {0, 0, 0, 1};
  }
}

}  // namespace qorin::spline
