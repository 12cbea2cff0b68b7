/*
 * Turns a SplineAnimationPlan into the byte layout of a spline-compressed animation.
 * encodeSplineAnimation fills the frame timing fields, then for each block writes a 16-aligned run
 * of four mask bytes per track followed by every track's translation, rotation and scale sections.
 * putVectorSection and putRotationSection each write an optional spline header, then static values
 * or quantization ranges, then the control points through quantizeScalar or encodeRotation. Curves
 * are checked as their headers are written, so a malformed curve throws part way through and
 * leaves out.data partly filled. clampedCurve builds curves with the knot count checkCurve
 * accepts.
 */
#include "tools/anim/SplineAnimationEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qorin::tools {

using namespace spline;

namespace {

// Reads x, y or z by index, relying on those members lying consecutively in Vector4.
float component(const Vector4& v, int c) { return (&v.x)[c]; }

void align(std::vector<uint8_t>& d, size_t alignment) {
  while (d.size() % alignment) d.push_back(0);
}

void put(std::vector<uint8_t>& d, const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  d.insert(d.end(), b, b + n);
}

void putFloat(std::vector<uint8_t>& d, float f) { put(d, &f, 4); }

// The knot count must equal the control point count plus degree plus one; for 4 points at degree 3
// that is 8. At most 32768 points keeps the count minus one within the int16 that putSplineHeader
// writes.
void checkCurve(const SplineCurve& c) {
  if (c.degree < 1 || c.degree > 3 || c.controlPoints.size() < static_cast<size_t>(c.degree) + 1 ||
      c.knots.size() != c.controlPoints.size() + c.degree + 1 || c.controlPoints.size() > 32768)
    throw std::invalid_argument("malformed spline curve");
}

void putSplineHeader(std::vector<uint8_t>& d, const SplineCurve& c) {
  checkCurve(c);
  // Stored as the control point count minus one, followed by the degree byte and one byte per
  // knot.
  int16_t n = static_cast<int16_t>(c.controlPoints.size() - 1);
  put(d, &n, 2);
  d.push_back(static_cast<uint8_t>(c.degree));
  put(d, c.knots.data(), c.knots.size());
}

uint8_t vectorMask(const VectorSection& s) {
  uint8_t m = 0;
  for (int c = 0; c < 3; ++c) {
    // Bits 0 to 2 flag static x, y, z and bits 4 to 6 flag spline x, y, z. A default component
    // sets neither, so an all-default section gives 0 and writes nothing.
    if (s.modes[c] == Component::Static) m |= 1 << c;
    if (s.modes[c] == Component::Spline) m |= 0x10 << c;
  }
  return m;
}

uint8_t rotationMask(const RotationSection& s) {
  return s.mode == Component::Spline ? kSplineBits : s.mode == Component::Static ? kStaticBits : 0;
}

void putVectorSection(std::vector<uint8_t>& d, const VectorSection& s) {
  uint8_t mask = vectorMask(s);
  if (mask == 0) return;
  // Only spline components get a header and quantized points; an all-static section writes floats
  // only.
  const bool animated = mask & kSplineBits;
  if (animated) putSplineHeader(d, s.curve);
  align(d, 4);
  float mins[3] = {0, 0, 0}, maxs[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    if (s.modes[c] == Component::Static) {
      putFloat(d, component(s.staticValue, c));
    } else if (s.modes[c] == Component::Spline) {
      // Each spline component's range is the minimum and maximum over all control points, written
      // as two floats so the reader can undo the quantization.
      mins[c] = maxs[c] = component(s.curve.controlPoints[0], c);
      for (const Vector4& p : s.curve.controlPoints) {
        mins[c] = std::min(mins[c], component(p, c));
        maxs[c] = std::max(maxs[c], component(p, c));
      }
      putFloat(d, mins[c]);
      putFloat(d, maxs[c]);
    }
  }
  if (!animated) return;
  // Control points follow interleaved by point: each point gives one quantized value per spline
  // component, 1 byte for kScalar8 or 2 little-endian bytes for kScalar16.
  align(d, 2);
  for (const Vector4& p : s.curve.controlPoints) {
    for (int c = 0; c < 3; ++c) {
      if (s.modes[c] != Component::Spline) continue;
      uint32_t q = quantizeScalar(component(p, c), mins[c], maxs[c], s.format);
      d.push_back(static_cast<uint8_t>(q));
      if (s.format == kScalar16) d.push_back(static_cast<uint8_t>(q >> 8));
    }
  }
}

void putRotationSection(std::vector<uint8_t>& d, const RotationSection& s) {
  // A default rotation writes nothing; the header treats it as the identity.
  if (s.mode == Component::Default) return;
  if (s.mode == Component::Spline) putSplineHeader(d, s.curve);
  // The padding depends on the rotation format and comes after the spline header, before the first
  // encoded rotation.
  align(d, rotationAlignment(s.format));
  if (s.mode == Component::Static) {
    auto bytes = encodeRotation(s.format, s.staticValue);
    put(d, bytes.data(), bytes.size());
    return;
  }
  for (const Vector4& q : s.curve.controlPoints) {
    auto bytes = encodeRotation(s.format, q);
    put(d, bytes.data(), bytes.size());
  }
}

// Rounds half away from zero, then clamps, so out-of-range inputs saturate at the ends instead of
// wrapping.
int32_t roundClamp(double v, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<double>(std::lround(v), low, high));
}

// The three stored components and the omitted one's number and sign.
struct ThreeParts {
  float kept[3];
  uint32_t omitted;
  bool negative;
};

// Picks the component with the largest magnitude (the first one on ties) as the one to omit. It
// keeps the other three in x, y, z, w order and records the omitted component's index and sign.
ThreeParts splitLargest(const Vector4& q) {
  const float v[4] = {q.x, q.y, q.z, q.w};
  uint32_t m = 0;
  for (uint32_t i = 1; i < 4; ++i)
    if (std::fabs(v[i]) > std::fabs(v[m])) m = i;
  ThreeParts parts{{0, 0, 0}, m, v[m] < 0};
  int k = 0;
  for (uint32_t i = 0; i < 4; ++i)
    if (i != m) parts.kept[k++] = v[i];
  return parts;
}

}  // namespace

uint32_t quantizeScalar(float value, float minValue, float maxValue, ScalarFormat format) {
  const double full = format == kScalar8 ? 255.0 : 65535.0;
  // A zero or negative range, or a NaN bound, yields 0. Example: value 1 in 0..2 with kScalar16
  // gives 0.5 × 65535 = 32767.5, rounded to 32768.
  if (!(maxValue > minValue)) return 0;
  return static_cast<uint32_t>(roundClamp((value - minValue) / (static_cast<double>(maxValue) - minValue) * full, 0,
                                          static_cast<int32_t>(full)));
}

std::vector<uint8_t> encodeRotation(RotationFormat format, const Vector4& q) {
  std::vector<uint8_t> out;
  switch (format) {
    case kPolar32: {
      const double halfPi = 0.5 * 3.14159265358979;
      double w = std::min(1.0, std::fabs(static_cast<double>(q.w)));
      // Bits 18 to 27 hold 1023 × sqrt(1 − |w|); for the identity, w = 1 gives 0.
      uint32_t r = static_cast<uint32_t>(roundClamp(1023.0 * std::sqrt(1.0 - w), 0, 1023));
      double ax = std::fabs(q.x), ay = std::fabs(q.y), az = std::fabs(q.z);
      double k = std::sqrt(ax * ax + ay * ay + az * az);
      uint32_t p = 0;
      if (k > 0) {
        // The direction of |x|, |y|, |z| becomes a point on a triangular grid: a ring s of 0..511
        // from the polar angle and a position of 0..2s along it from the azimuth, packed as s² +
        // position into the low 18 bits (511² + 1022 is 2^18 − 1). The signs go separately into
        // bits 28 to 31.
        double phi = std::acos(std::min(1.0, az / k));
        uint32_t s = static_cast<uint32_t>(roundClamp(phi / halfPi * 511.0, 0, 511));
        double theta = std::atan2(ay, ax);
        p = s * s + (s ? static_cast<uint32_t>(roundClamp(theta / halfPi * 2.0 * s, 0, 2 * s)) : 0);
      }
      uint32_t v = p | (r << 18);
      if (q.x < 0) v |= 1u << 28;
      if (q.y < 0) v |= 1u << 29;
      if (q.z < 0) v |= 1u << 30;
      if (q.w < 0) v |= 1u << 31;
      out.resize(4);
      std::memcpy(out.data(), &v, 4);
      break;
    }
    case kThreeComponent40: {
      ThreeParts t = splitLargest(q);
      const float g = floatFromBits(kThreeComponent40Scale);
      uint64_t v = 0;
      // Three 12-bit fields centred on 2047, with the omitted index in bits 36 and 37 and its sign
      // in bit 38, written as five little-endian bytes.
      for (int i = 0; i < 3; ++i) v |= static_cast<uint64_t>(roundClamp(t.kept[i] / g + 2047.0, 0, 4095)) << (12 * i);
      v |= static_cast<uint64_t>(t.omitted) << 36;
      if (t.negative) v |= 1ull << 38;
      for (int i = 0; i < 5; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
      break;
    }
    case kThreeComponent48: {
      ThreeParts t = splitLargest(q);
      const float g = floatFromBits(kThreeComponent48Scale);
      uint16_t w[3];
      // Three 15-bit values centred on 16383. The top bits of the first two words carry the
      // omitted index's low and high bits, and the third word's top bit carries its sign.
      for (int i = 0; i < 3; ++i) w[i] = static_cast<uint16_t>(roundClamp(t.kept[i] / g + 16383.0, 0, 32767));
      w[0] |= static_cast<uint16_t>((t.omitted & 1) << 15);
      w[1] |= static_cast<uint16_t>((t.omitted >> 1) << 15);
      if (t.negative) w[2] |= 0x8000;
      for (uint16_t word : w) {
        out.push_back(static_cast<uint8_t>(word));
        out.push_back(static_cast<uint8_t>(word >> 8));
      }
      break;
    }
    case kThreeComponent24: {
      ThreeParts t = splitLargest(q);
      const float g = floatFromBits(kThreeComponent24Scale);
      uint8_t b[3];
      // The same scheme with 7-bit values centred on 63 and the flags in each byte's top bit.
      for (int i = 0; i < 3; ++i) b[i] = static_cast<uint8_t>(roundClamp(t.kept[i] / g + 63.0, 0, 127));
      b[0] |= static_cast<uint8_t>((t.omitted & 1) << 7);
      b[1] |= static_cast<uint8_t>((t.omitted >> 1) << 7);
      if (t.negative) b[2] |= 0x80;
      out.assign(b, b + 3);
      break;
    }
    case kNibbles16: {
      // Each component maps from −1..1 to a nibble: −1 gives 0, 0 gives 7 and 1 gives 14.
      auto nib = [](float v) { return static_cast<uint8_t>(roundClamp(v * 7.0 + 7.0, 0, 15)); };
      out.push_back(static_cast<uint8_t>(nib(q.x) | (nib(q.y) << 4)));
      out.push_back(static_cast<uint8_t>(nib(q.z) | (nib(q.w) << 4)));
      break;
    }
    case kRawFloat128:
      out.resize(16);
      // Copies the four floats as they lie in memory.
      std::memcpy(out.data(), &q, 16);
      break;
  }
  return out;
}

SplineCurve clampedCurve(const std::vector<Vector4>& points, int degree, int lastFrame) {
  SplineCurve c;
  c.degree = degree;
  c.controlPoints = points;
  const int n = static_cast<int>(points.size()) - 1;
  // n is the last control point index, so at least degree + 1 points are needed.
  if (n < degree) throw std::invalid_argument("too few control points for the degree");
  for (int i = 0; i <= degree; ++i) c.knots.push_back(0);
  const int interior = n - degree;
  // Interior knots are spaced evenly over the frames. Example: 4 points, degree 1 and lastFrame 9
  // give n = 3 and interior = 2, so the knots are 0, 0, 3, 6, 9, 9, six in all as checkCurve
  // requires.
  for (int j = 1; j <= interior; ++j)
    c.knots.push_back(static_cast<uint8_t>(std::lround(static_cast<double>(lastFrame) * j / (interior + 1))));
  for (int i = 0; i <= degree; ++i) c.knots.push_back(static_cast<uint8_t>(lastFrame));
  return c;
}

void encodeSplineAnimation(const SplineAnimationPlan& plan, hkaSplineCompressedAnimation& out) {
  // Fewer than 2 frames per block would give a block duration of zero frames.
  if (plan.blocks.empty() || plan.maxFramesPerBlock < 2) throw std::invalid_argument("no blocks");
  const size_t tracks = plan.blocks[0].size();
  const int framesPerBlock = plan.maxFramesPerBlock - 1;
  out.transformTrackCount = static_cast<int32_t>(tracks);
  out.floatTrackCount = 0;
  out.blockCount = static_cast<int32_t>(plan.blocks.size());
  out.maxFramesPerBlock = plan.maxFramesPerBlock;
  // Example: 2 blocks with maxFramesPerBlock 256 default to 2 × 255 + 1 = 511 frames.
  out.frameCount = plan.frameCount ? plan.frameCount : out.blockCount * framesPerBlock + 1;
  out.frameDuration = plan.frameDuration;
  out.blockDuration = framesPerBlock * plan.frameDuration;
  out.blockInverseDuration = 1.0f / out.blockDuration;
  out.duration = (out.frameCount - 1) * plan.frameDuration;
  // The mask area is four bytes per track plus extraMaskBytes, matching what each block writes
  // before its sections.
  out.maskAndQuantizationSize = static_cast<int32_t>(4 * tracks + plan.extraMaskBytes);
  out.blockOffsets.clear();
  out.floatBlockOffsets.clear();
  out.transformOffsets.clear();
  out.floatOffsets.clear();
  out.data.clear();
  std::vector<uint8_t>& d = out.data;
  for (const auto& block : plan.blocks) {
    if (block.size() != tracks) throw std::invalid_argument("blocks with different track counts");
    // Every block starts on a 16-byte boundary; with no float tracks, the float block offset
    // equals the transform block offset.
    align(d, 16);
    out.blockOffsets.push_back(static_cast<int32_t>(d.size()));
    out.floatBlockOffsets.push_back(static_cast<int32_t>(d.size()));
    for (const TrackBlock& t : block) {
      // Each track contributes four bytes: the packed formats, then the translation, rotation and
      // scale masks.
      d.push_back(packFormats(t.translation.format, t.rotation.format, t.scale.format));
      d.push_back(vectorMask(t.translation));
      d.push_back(rotationMask(t.rotation));
      d.push_back(vectorMask(t.scale));
    }
    // Filler bytes take up the extra part of the mask area.
    d.insert(d.end(), plan.extraMaskBytes, 0xEE);
    for (const TrackBlock& t : block) {
      putVectorSection(d, t.translation);
      // Each section is padded to 4 bytes so the next one starts aligned.
      align(d, 4);
      putRotationSection(d, t.rotation);
      align(d, 4);
      putVectorSection(d, t.scale);
      align(d, 4);
    }
  }
}

}  // namespace qorin::tools
