// Sampling of spline-compressed animation: per block of frames, each track's
// translation, rotation and scale sections are defaults, constants or
// B-splines with quantized control points. Sections are variable-sized, so
// every track before a wanted one has to be walked.
#include <algorithm>
#include <cmath>

#include "anim/HavokObjects.h"
#include "anim/SplineFormats.h"
#include "platform/core/ByteView.h"

namespace qorin {

using namespace spline;

namespace {

constexpr int kMaxDegree = 3;

size_t alignUp(size_t pos, size_t alignment) { return (pos + alignment - 1) / alignment * alignment; }

// The part of a spline section that picks the control points for one time.
struct SplineSpan {
  int n = 0;            // index of the last control point
  int p = 0;            // degree
  int span = 0;         // knot span holding the time
  bool atEnd = false;   // the time is at or past the last knot
  float knots[2 * kMaxDegree + 2];  // the 2p + 2 knots around the span, in seconds
};

// Reads the spline header at pos (moving past it) and finds the span of the
// quantized time u. False when the header or its knots are not in data, the
// degree is not 1 to 3, or there are fewer control points than the degree needs.
bool readSplineSpan(ByteView data, size_t& pos, uint8_t u, float frameDuration, SplineSpan& s) {
  ByteCursor c(data, pos);
  s.n = c.i16();
  s.p = c.u8();
  if (!c.ok() || s.p < 1 || s.p > kMaxDegree || s.n < s.p) return false;
  ByteView U = c.bytes(static_cast<size_t>(s.n) + s.p + 2);
  if (!c.ok()) return false;
  const uint8_t* k = U.data();
  if (u >= k[s.n + 1]) {
    s.span = s.n;
    s.atEnd = true;
  } else if (u <= k[0]) {
    s.span = s.p;
  } else {
    int low = s.p, high = s.n + 1, mid = (low + high) / 2;
    while (u < k[mid] || u >= k[mid + 1]) {
      if (u < k[mid]) high = mid;
      else low = mid;
      int next = (low + high) / 2;
      if (next == mid) break;  // knots that do not increase: no better span exists
      mid = next;
    }
    s.span = mid;
  }
  for (int i = 0; i < 2 * s.p + 2; ++i) s.knots[i] = k[s.span - s.p + i] * frameDuration;
  pos = c.pos();
  return true;
}

// The B-spline of degree p through control points P[0..p] over knots K[0..2p+1]
// at x, by the Cox-de Boor recursion, weights normalised by their sum. At or
// past the last knot the curve is taken as its limit from the left: the
// degree-0 basis of the span's own interval counts there as well (when that
// interval is not empty), so a clamped spline ends on its last control point
// instead of collapsing to zero.
Vector4 evaluateSpline(const SplineSpan& s, const Vector4* P, float x) {
  const int p = s.p;
  const float* K = s.knots;
  float N[2 * kMaxDegree + 1];
  for (int i = 0; i <= 2 * p; ++i) N[i] = (K[i] <= x && x < K[i + 1]) ? 1.0f : 0.0f;
  if (s.atEnd && K[p] < K[p + 1] && x >= K[p + 1]) N[p] = 1.0f;
  for (int k = 2; k <= p + 1; ++k) {
    for (int i = 0; i <= 2 * p + 1 - k; ++i) {
      float a = 0.0f, b = 0.0f;
      float da = K[i + k - 1] - K[i];
      if (da != 0.0f) a = (x - K[i]) / da * N[i];
      float db = K[i + k] - K[i + 1];
      if (db != 0.0f) b = (K[i + k] - x) / db * N[i + 1];
      N[i] = a + b;
    }
  }
  float sum = 0.0f;
  for (int j = 0; j <= p; ++j) sum += N[j];
  if (sum <= 0.0f) sum = 1.0f;
  Vector4 r{0, 0, 0, 0};
  for (int j = 0; j <= p; ++j) {
    float w = N[j] / sum;
    r.x += w * P[j].x;
    r.y += w * P[j].y;
    r.z += w * P[j].z;
    r.w += w * P[j].w;
  }
  return r;
}

// The time of one sample, in the block that holds it.
struct BlockTime {
  int block = 0;
  float seconds = 0;  // time inside the block (a whole number of frames)
  uint8_t quantized = 0;
};

struct Section {
  ByteView data;
  size_t pos;
  BlockTime time;
  float frameDuration;
};

bool decodeVector(Section& sec, uint8_t mask, uint32_t format, const Vector4& defaults, Vector4& out) {
  const bool animated = mask & kSplineBits;
  SplineSpan span;
  if (animated && !readSplineSpan(sec.data, sec.pos, sec.time.quantized, sec.frameDuration, span)) return false;
  ByteCursor c(sec.data, alignUp(sec.pos, 4));
  float statics[3] = {defaults.x, defaults.y, defaults.z};
  float mins[3] = {0, 0, 0}, maxs[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (mask & (1 << i)) {
      statics[i] = c.f32();
    } else if (mask & (0x10 << i)) {
      mins[i] = c.f32();
      maxs[i] = c.f32();
    }
  }
  if (!c.ok()) return false;
  if (!animated) {
    out = {statics[0], statics[1], statics[2], defaults.w};
    sec.pos = c.pos();
    return true;
  }
  const uint32_t b = scalarBytes(format);
  if (b == 0) return false;
  const size_t start = alignUp(c.pos(), 2);
  const uint32_t s = ((mask >> 4) & 1) + ((mask >> 5) & 1) + ((mask >> 6) & 1);
  const size_t pointBytes = static_cast<size_t>(s) * b;
  const size_t sectionBytes = (static_cast<size_t>(span.n) + 1) * pointBytes;
  if (!sec.data.has(start, sectionBytes)) return false;
  Vector4 P[kMaxDegree + 1];
  size_t point = start + static_cast<size_t>(span.span - span.p) * pointBytes;
  for (int j = 0; j <= span.p; ++j, point += pointBytes) {
    float v[3];
    size_t q = point;
    for (int i = 0; i < 3; ++i) {
      if (mask & (0x10 << i)) {
        uint32_t raw = b == 1 ? sec.data.u8(q) : sec.data.u16(q);
        q += b;
        // A component marked both static and animated keeps its constant.
        v[i] = (mask & (1 << i)) ? statics[i] : dequantize(raw, format, mins[i], maxs[i]);
      } else {
        v[i] = statics[i];
      }
    }
    P[j] = {v[0], v[1], v[2], defaults.w};
  }
  out = evaluateSpline(span, P, sec.time.seconds);
  sec.pos = start + sectionBytes;
  return true;
}

bool decodeRotation(Section& sec, uint8_t mask, uint32_t format, Vector4& out) {
  if (!(mask & (kSplineBits | kStaticBits))) {
    out = {0, 0, 0, 1};
    return true;
  }
  const uint32_t size = rotationBytes(format);
  if (size == 0) return false;
  if (mask & kSplineBits) {
    SplineSpan span;
    if (!readSplineSpan(sec.data, sec.pos, sec.time.quantized, sec.frameDuration, span)) return false;
    const size_t start = alignUp(sec.pos, rotationAlignment(format));
    const size_t sectionBytes = (static_cast<size_t>(span.n) + 1) * size;
    if (!sec.data.has(start, sectionBytes)) return false;
    Vector4 P[kMaxDegree + 1];
    const size_t first = start + static_cast<size_t>(span.span - span.p) * size;
    for (int j = 0; j <= span.p; ++j) P[j] = spline::decodeRotation(format, sec.data.sub(first + j * size, size));
    out = evaluateSpline(span, P, sec.time.seconds);
    sec.pos = start + sectionBytes;
    return true;
  }
  const size_t start = alignUp(sec.pos, rotationAlignment(format));
  if (!sec.data.has(start, size)) return false;
  out = spline::decodeRotation(format, sec.data.sub(start, size));
  sec.pos = start + size;
  return true;
}

bool decodeTrack(Section& sec, ByteView maskBytes, BoneTransform& out) {
  // The track's formats byte and its translation, rotation and scale masks.
  const uint8_t masks[4] = {maskBytes.u8(0), maskBytes.u8(1), maskBytes.u8(2), maskBytes.u8(3)};
  const uint8_t formats = masks[0];
  if (masks[1] == 0) {
    out.translation = {0, 0, 0, 0};
  } else if (!decodeVector(sec, masks[1], translationFormatOf(formats), {0, 0, 0, 0}, out.translation)) {
    return false;
  }
  sec.pos = alignUp(sec.pos, 4);
  if (!decodeRotation(sec, masks[2], rotationFormatOf(formats), out.rotation)) return false;
  sec.pos = alignUp(sec.pos, 4);
  if (masks[3] == 0) {
    out.scale = {1, 1, 1, 0};
  } else if (!decodeVector(sec, masks[3], scaleFormatOf(formats), {1, 1, 1, 0}, out.scale)) {
    return false;
  }
  sec.pos = alignUp(sec.pos, 4);
  return true;
}

// Snaps the time down to a whole frame and finds its block. False when the
// animation's frame layout is unusable.
bool findBlockTime(const hkaSplineCompressedAnimation& a, float time, BlockTime& out) {
  if (a.blockCount < 1 || a.maxFramesPerBlock < 2 || !(a.frameDuration > 0.0f) || !std::isfinite(a.frameDuration))
    return false;
  const int64_t framesPerBlock = static_cast<int64_t>(a.maxFramesPerBlock) - 1;
  // Negative times sample the first frame; absurdly late ones the last block.
  float frames = time / a.frameDuration;
  int64_t frame = frames > 0.0f ? static_cast<int64_t>(std::min(frames, 1e12f)) : 0;
  int64_t block = std::min<int64_t>(frame / framesPerBlock, a.blockCount - 1);
  out.block = static_cast<int>(block);
  out.seconds = static_cast<float>(frame - block * framesPerBlock) * a.frameDuration;
  float q = out.seconds * a.blockInverseDuration * static_cast<float>(framesPerBlock);
  int64_t whole = std::isfinite(q) ? static_cast<int64_t>(std::clamp(q, -1e12f, 1e12f)) : 0;
  out.quantized = static_cast<uint8_t>(whole);
  return true;
}

// Walks the block of time track by track, decoding track t into targetFor(t)
// (or a scratch record). Returns how many tracks were decoded before damage
// stopped the walk; -1 when nothing could be walked.
template <typename TargetFor>
int32_t walkBlock(const hkaSplineCompressedAnimation& a, float time, TargetFor targetFor) {
  BlockTime bt;
  if (!findBlockTime(a, time, bt) || static_cast<size_t>(bt.block) >= a.blockOffsets.size()) return -1;
  const int64_t masksAt = a.blockOffsets[bt.block];
  const int64_t sectionsAt = masksAt + a.maskAndQuantizationSize;
  ByteView data(a.data.data(), a.data.size());
  if (masksAt < 0 || sectionsAt < 0 || static_cast<uint64_t>(sectionsAt) > data.size()) return -1;
  Section sec{data, static_cast<size_t>(sectionsAt), bt, a.frameDuration};
  BoneTransform scratch;
  for (int32_t t = 0; t < a.transformTrackCount; ++t) {
    // A track count larger than the mask area holds would take section bytes
    // for masks: the walk ends at the area's end.
    const uint64_t maskPos = static_cast<uint64_t>(masksAt) + 4ull * t;
    if (maskPos + 4 > static_cast<uint64_t>(sectionsAt) || !data.has(maskPos, 4)) return t;
    BoneTransform* target = targetFor(t);
    BoneTransform decoded;
    if (!decodeTrack(sec, data.sub(static_cast<size_t>(maskPos), 4), decoded)) return t;
    (target ? *target : scratch) = decoded;
  }
  return std::max(a.transformTrackCount, 0);
}

}  // namespace

bool hkaSplineCompressedAnimation::sampleTracks(float time, const uint16_t* tracks, int32_t trackCount,
                                                BoneTransform* out) const {
  if (trackCount <= 0 || !tracks || !out) return trackCount == 0;
  int32_t walked = walkBlock(*this, time, [&](int32_t t) -> BoneTransform* {
    for (int32_t i = 0; i < trackCount; ++i)
      if (tracks[i] == t) return &out[i];
    return nullptr;
  });
  for (int32_t i = 0; i < trackCount; ++i)
    if (static_cast<int32_t>(tracks[i]) >= walked) return false;
  return true;
}

int32_t hkaSplineCompressedAnimation::sampleTrackTargets(float time, BoneTransform* const* targets,
                                                         int32_t targetCount) const {
  int32_t walked = walkBlock(*this, time, [&](int32_t t) -> BoneTransform* {
    return t < targetCount ? targets[t] : nullptr;
  });
  return std::max(walked, 0);
}

}  // namespace qorin
