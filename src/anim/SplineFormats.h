#pragma once
// The quantized value formats of spline-compressed animation: two scalar
// formats for translation and scale control points and six rotation formats.
// The decoder reads them; the encoder under tools/anim writes them with the
// same constants.
#include <cstdint>

#include "platform/core/ByteView.h"
#include "platform/math/MathTypes.h"

namespace qorin::spline {

enum ScalarFormat : uint8_t { kScalar8 = 0, kScalar16 = 1 };
enum RotationFormat : uint8_t {
  kPolar32 = 0,
  kThreeComponent40 = 1,
  kThreeComponent48 = 2,
  kThreeComponent24 = 3,
  kNibbles16 = 4,
  kRawFloat128 = 5,
};
constexpr int kRotationFormatCount = 6;

// Bytes per value; 0 for an unknown format.
inline uint32_t scalarBytes(uint32_t format) { return format == kScalar8 ? 1 : format == kScalar16 ? 2 : 0; }
uint32_t rotationBytes(uint32_t format);
uint32_t rotationAlignment(uint32_t format);

// Byte 0 of a track's mask: the three formats.
inline uint32_t translationFormatOf(uint8_t formats) { return formats & 3; }
inline uint32_t rotationFormatOf(uint8_t formats) { return (formats >> 2) & 0xF; }
inline uint32_t scaleFormatOf(uint8_t formats) { return (formats >> 6) & 3; }
inline uint8_t packFormats(uint32_t translation, uint32_t rotation, uint32_t scale) {
  return static_cast<uint8_t>((translation & 3) | ((rotation & 0xF) << 2) | ((scale & 3) << 6));
}

// Mask bits: for translation and scale, bit c marks component c static and
// bit c + 4 spline-animated; for rotation, bits 0-3 static and 4-7 spline.
constexpr uint8_t kStaticBits = 0x0F;
constexpr uint8_t kSplineBits = 0xF0;

// The scale constants of the formats, as bit patterns of floats and doubles.
constexpr uint32_t kThreeComponent40Scale = 0x39B51B96;  // about 0.70710678 / 2047
constexpr uint32_t kThreeComponent48Scale = 0x383507C7;  // 0.70710678 / 16383
constexpr uint32_t kThreeComponent24Scale = 0x3C37E485;  // 0.70710678 / 63
constexpr uint32_t kNibbles16Scale = 0x3E124925;         // 1 / 7
constexpr uint64_t kPolarPhiPi = 0x400921FAFC8B007AULL;   // 3.141592
constexpr uint64_t kPolarThetaPi = 0x400921FB4D12D84AULL; // 3.1415926

float floatFromBits(uint32_t bits);
double doubleFromBits(uint64_t bits);

// Decodes one quantized value: min + (max - min) * q / qmax.
float dequantize(uint32_t q, uint32_t format, float minValue, float maxValue);
// Decodes one rotation of the given format from bytes (rotationBytes(format)
// of them; missing bytes read as zero). Unknown formats give the identity.
Vector4 decodeRotation(uint32_t format, ByteView bytes);

}  // namespace qorin::spline
