// The spline-compressed decoder against animations made by the encoder: every
// scalar and rotation format, default, static and spline components, degrees
// 1 to 3, several blocks, whole-frame snapping, and damaged data.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "anim/HavokObjects.h"
#include "anim/SplineFormats.h"
#include "anim/CQorinAnimation.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SplineAnimationEncoder.h"

namespace qorin::test {
namespace {

using tools::Component;
using namespace spline;

// Thirty frames per second; block boundaries below are derived from it.
constexpr float kFrame = 1.0f / 30.0f;
// A block spans 8 frame steps, so it holds 9 frames when both ends are counted.
constexpr int kFramesPerBlock = 8;  // maxFramesPerBlock 9
// No decoded transform equals this value, so comparing bit for bit against it reveals whether an
// output was written.
const BoneTransform kSentinel{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};

// Gives deterministic, seed-dependent points with w set to 0. The z slope is 0.1 times (seed % 3 -
// 1); for example, seed 4 gives a slope of 0 and seed 5 a slope of 0.1.
Vector4 wave(int seed, int i) {
  float t = static_cast<float>(i);
  return {std::sin(0.7f * t + seed), 0.5f * std::cos(0.3f * t * seed), 2.0f + 0.1f * t * (seed % 3 - 1), 0};
}

// A rotation about a seed-dependent axis whose angle grows by 0.2 for each point.
Vector4 turning(int seed, int i) { return axisAngle(1.0f + seed, 0.5f, -0.3f * seed, 0.2f * i + 0.1f * seed); }

TEST(RotationFormats, RoundTripWithinEachFormatsPrecision) {
  // Each entry is the allowed error for the format with that index. The last format must match to
  // within the extra 1e-7 alone.
  const float tolerance[kRotationFormatCount] = {0.006f, 0.0005f, 0.0001f, 0.02f, 0.08f, 0.0f};
  const Vector4 rotations[] = {{0, 0, 0, 1}, axisAngle(1, 0, 0, 0.5f), axisAngle(0, 1, 1, 2.0f),
                               axisAngle(-1, 2, -3, 4.0f), axisAngle(3, -1, 0.5f, -1.2f), {0.5f, -0.5f, 0.5f, -0.5f}};
  for (int f = 0; f < kRotationFormatCount; ++f) {
    auto format = static_cast<RotationFormat>(f);
    for (const Vector4& q : rotations) {
      auto bytes = tools::encodeRotation(format, q);
      // The encoder's byte count must equal the decoder's size table, because the decoder steps
      // from section to section by that size.
      ASSERT_EQ(bytes.size(), rotationBytes(f));
      expectVec4Near(decodeRotation(f, ByteView(bytes.data(), bytes.size())), q, tolerance[f] + 1e-7f, "format " + std::to_string(f));
    }
  }
}

TEST(RotationFormats, HandDecodedValues) {
  const uint8_t zero[4] = {0, 0, 0, 0};
  expectVec4Near(decodeRotation(kPolar32, ByteView(zero, sizeof zero)), {0, 0, 0, 1}, 0);

  // Omitted number 3 (bit 15 of both first words): a, b, c go to x, y, z.
  const float g = floatFromBits(kThreeComponent48Scale);
  // Each word stores 16383 plus an offset, and the offset times g is the component. That gives a =
  // 1000g and b = -500g, and the third word, at exactly 16383, gives 0 for z. w is rebuilt from
  // the unit length.
  uint16_t w[3] = {static_cast<uint16_t>(0x8000 | (16383 + 1000)), static_cast<uint16_t>(0x8000 | (16383 - 500)), 16383};
  uint8_t b48[6];
  std::memcpy(b48, w, 6);
  float a = 1000 * g, b = -500 * g;
  expectVec4Near(decodeRotation(kThreeComponent48, ByteView(b48, sizeof b48)), {a, b, 0, std::sqrt(1 - a * a - b * b)}, 1e-7f);
  // On a little-endian host, byte 5 is the high byte of the third word, whose top bit is the sign.
  b48[5] |= 0x80;  // the sign bit negates the rebuilt component
  EXPECT_FLOAT_EQ(decodeRotation(kThreeComponent48, ByteView(b48, sizeof b48)).w, -std::sqrt(1 - a * a - b * b));

  // Omitted number 1 in the 24-bit form: a, b, c go to x, z, w.
  const float g24 = floatFromBits(kThreeComponent24Scale);
  // Each byte is centred on 63, and the first byte's high bit also takes part in choosing the
  // omitted component. With offsets 10, 0 and -20, x = 10g24, z = 0 and w = -20g24, while y is
  // rebuilt as sqrt(1 - x² - w²).
  const uint8_t b24[3] = {0x80 | (63 + 10), 63, 63 - 20};
  Vector4 q24 = decodeRotation(kThreeComponent24, ByteView(b24, sizeof b24));
  expectVec4Near(q24, {10 * g24, std::sqrt(1 - 100 * g24 * g24 - 400 * g24 * g24), 0, -20 * g24}, 1e-6f);

  // Nibbles: (n - 7) / 7, not normalised.
  const uint8_t nib[2] = {0x7F, 0xE7};
  // The low nibble comes first: x = 15 gives 8/7, y = 7 and z = 7 give 0, and w = 14 gives 1. No
  // normalisation is applied.
  expectVec4Near(decodeRotation(kNibbles16, ByteView(nib, sizeof nib)), {8.0f / 7, 0, 0, 1}, 1e-6f);

  // Dequantisation is linear over [min, max], so 255 gives 3, 0 gives -1, and 32768 of 65535 lands
  // just past the midpoint.
  EXPECT_FLOAT_EQ(dequantize(255, kScalar8, -1, 3), 3.0f);
  EXPECT_FLOAT_EQ(dequantize(0, kScalar8, -1, 3), -1.0f);
  EXPECT_FLOAT_EQ(dequantize(32768, kScalar16, -1, 3), static_cast<float>(-1 + 4 * (32768 / 65535.0)));
}

// One block's tracks: track 0 all default, track 1 static parts, then one
// track per rotation format with splines of degree 1 to 3.
std::vector<tools::TrackBlock> makeBlock(int block) {
  std::vector<tools::TrackBlock> tracks(2 + kRotationFormatCount);
  tools::TrackBlock& s = tracks[1];
  // Only y is static. x and z keep the default 0, so block 0 expects the translation {0, 0.25, 0,
  // 0}.
  s.translation.modes[1] = Component::Static;
  s.translation.staticValue = {5, 0.25f + block, 7, 0};
  s.rotation.mode = Component::Static;
  s.rotation.format = kRawFloat128;
  s.rotation.staticValue = axisAngle(0, 0, 1, 0.5f + block);
  // x and z are static while y keeps the default 1, giving the scale {2, 1, 3, 0}.
  s.scale.modes[0] = s.scale.modes[2] = Component::Static;
  s.scale.staticValue = {2, 0, 3, 0};
  for (int f = 0; f < kRotationFormatCount; ++f) {
    tools::TrackBlock& t = tracks[2 + f];
    // The degree cycles 1, 2, 3 across format indices. A degree-1 curve gets one point per frame
    // from 0 to 8, while higher degrees get 4 + f points.
    const int degree = 1 + f % 3;
    const int points = degree == 1 ? kFramesPerBlock + 1 : 4 + f;
    std::vector<Vector4> tp, rp, sp;
    for (int i = 0; i < points; ++i) {
      tp.push_back(wave(f + 10 * block, i));
      rp.push_back(turning(f + block, i));
      sp.push_back({1.0f + 0.05f * i * (f + 1), 0, 0, 0});
    }
    for (auto& m : t.translation.modes) m = Component::Spline;
    t.translation.curve = tools::clampedCurve(tp, degree, kFramesPerBlock);
    // The two scalar formats alternate by track, and scale uses the opposite one, so each format
    // is exercised in both vector sections.
    t.translation.format = f % 2 ? kScalar8 : kScalar16;
    t.rotation.mode = Component::Spline;
    t.rotation.format = static_cast<RotationFormat>(f);
    t.rotation.curve = tools::clampedCurve(rp, degree, kFramesPerBlock);
    t.scale.modes[0] = Component::Spline;
    // Scale mixes a spline x, a static y and a default z. Its curve degree runs opposite to the
    // translation's, so both sections cover every degree.
    t.scale.modes[1] = Component::Static;
    t.scale.staticValue = {0, 0.5f, 0, 0};
    t.scale.curve = tools::clampedCurve(sp, 3 - f % 3, kFramesPerBlock);
    t.scale.format = f % 2 ? kScalar16 : kScalar8;
  }
  return tracks;
}

// What the decoder must give for one section at frame k of its block.
Vector4 expectedVector(const tools::VectorSection& s, int k, Vector4 defaults) {
  // Each component takes its default, its static value or the reference spline's value at knot
  // frame k. The spline is evaluated from the quantised control points, and only if some component
  // is splined.
  Vector4 curve = defaults;
  bool animated = false;
  for (auto m : s.modes) animated |= m == Component::Spline;
  if (animated) curve = referenceSpline(s.curve.degree, s.curve.knots, quantizedPoints(s), k);
  Vector4 r = defaults;
  for (int c = 0; c < 3; ++c) {
    if (s.modes[c] == Component::Static) (&r.x)[c] = (&s.staticValue.x)[c];
    if (s.modes[c] == Component::Spline) (&r.x)[c] = (&curve.x)[c];
  }
  return r;
}

Vector4 expectedRotation(const tools::RotationSection& s, int k) {
  if (s.mode == Component::Default) return {0, 0, 0, 1};
  if (s.mode == Component::Static) {
    // A static rotation is passed through its own format, so the expected value carries that
    // format's quantisation error.
    const std::vector<uint8_t> bytes = tools::encodeRotation(s.format, s.staticValue);
    return decodeRotation(s.format, ByteView(bytes.data(), bytes.size()));
  }
  return referenceSpline(s.curve.degree, s.curve.knots, quantizedRotations(s), k);
}

class SplineDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three blocks hold different content, so sampling from the wrong block changes the
    // values.
    for (int b = 0; b < 3; ++b) plan.blocks.push_back(makeBlock(b));
    plan.frameDuration = kFrame;
    plan.maxFramesPerBlock = kFramesPerBlock + 1;
    // Six extra mask bytes are requested, so section data starts after a mask area larger than the
    // masks alone need.
    plan.extraMaskBytes = 6;
    tools::encodeSplineAnimation(plan, anim);
  }
  tools::SplineAnimationPlan plan;
  hkaSplineCompressedAnimation anim;
};

TEST_F(SplineDecoder, EveryFormatAndComponentKindAtEveryFrame) {
  // Three blocks of 8 steps plus the final frame give 3 × 8 + 1 = 25 frames.
  ASSERT_EQ(anim.frameCount, 25);
  const int tracks = static_cast<int>(plan.blocks[0].size());
  for (int frame = 0; frame < anim.frameCount; ++frame) {
    // The last frame of the full last block lies in that block at its end.
    const int block = std::min(frame / kFramesPerBlock, 2);
    const int k = frame - block * kFramesPerBlock;
    // Any time inside a frame samples that frame.
    const float time = (frame + 0.45f) * kFrame;
    std::vector<BoneTransform> all(tracks, kSentinel);
    std::vector<BoneTransform*> targets;
    for (auto& t : all) targets.push_back(&t);
    // Samples every track at once and returns how many tracks it decoded.
    ASSERT_EQ(anim.sampleTrackTargets(time, targets.data(), tracks), tracks);
    for (int t = 0; t < tracks; ++t) {
      const tools::TrackBlock& tb = plan.blocks[block][t];
      BoneTransform expected{expectedVector(tb.translation, k, {0, 0, 0, 0}), expectedRotation(tb.rotation, k),
                             expectedVector(tb.scale, k, {1, 1, 1, 0})};
      uint16_t track = static_cast<uint16_t>(t);
      BoneTransform one = kSentinel;
      // The single-track result must match the reference within 3e-4 and be bit-identical to the
      // all-tracks result.
      ASSERT_TRUE(anim.sampleTracks(time, &track, 1, &one));
      std::string what = "frame " + std::to_string(frame) + " track " + std::to_string(t);
      expectTransformNear(one, expected, 3e-4f, what);
      EXPECT_TRUE(sameBits(one, all[t])) << what;
    }
  }
  // Track 0 takes every default; track 1 only its static parts.
  uint16_t two[2] = {0, 1};
  BoneTransform out[2];
  // At time 0, block 0's static y translation of 0.25 applies.
  ASSERT_TRUE(anim.sampleTracks(0, two, 2, out));
  expectTransformNear(out[0], BoneTransform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}}, 0);
  expectVec4Near(out[1].translation, {0, 0.25f, 0, 0}, 0);
  expectVec4Near(out[1].scale, {2, 1, 3, 0}, 0);
}

TEST_F(SplineDecoder, SnapsToWholeFramesAndWritesARepeatedTrackOnce) {
  uint16_t track = 4;
  BoneTransform a, b;
  ASSERT_TRUE(anim.sampleTracks(0.0f, &track, 1, &a));
  ASSERT_TRUE(anim.sampleTracks(kFrame * 0.999f, &track, 1, &b));
  EXPECT_TRUE(sameBits(a, b));
  // A negative time is clamped to frame 0 rather than being wrapped or rejected.
  ASSERT_TRUE(anim.sampleTracks(-5.0f, &track, 1, &b));  // a negative time samples frame 0
  EXPECT_TRUE(sameBits(a, b));

  uint16_t twice[2] = {4, 4};
  BoneTransform out[2] = {kSentinel, kSentinel};
  // A repeated track index writes only the first output; the second keeps the sentinel.
  ASSERT_TRUE(anim.sampleTracks(0.0f, twice, 2, out));
  EXPECT_TRUE(sameBits(out[0], a));
  EXPECT_TRUE(sameBits(out[1], kSentinel));
}

// Where track 2's translation section starts in block 0 (its spline header).
size_t firstSplineHeader(const hkaSplineCompressedAnimation& a) {
  // The cases below treat the header's byte 0 as the control-point count, byte 1 as the knot count
  // and byte 2 as the degree.
  return a.blockOffsets[0] + a.maskAndQuantizationSize;
}

TEST(SplineDecoderBounds, DamagedDataLeavesTheOutputAlone) {
  // Block 0 holds one spline track, then one static track.
  tools::SplineAnimationPlan plan;
  plan.maxFramesPerBlock = kFramesPerBlock + 1;
  // Track 0 has a degree-2 translation spline with 5 points and a static rotation. Track 1 has
  // only a static rotation.
  std::vector<tools::TrackBlock> block(2);
  std::vector<Vector4> points;
  for (int i = 0; i < 5; ++i) points.push_back(wave(1, i));
  for (auto& m : block[0].translation.modes) m = Component::Spline;
  block[0].translation.curve = tools::clampedCurve(points, 2, kFramesPerBlock);
  block[0].rotation.mode = Component::Static;
  block[1].rotation.mode = Component::Static;
  block[1].rotation.staticValue = axisAngle(0, 1, 0, 1);
  // The two blocks are identical, so blockOffsets[1] exists and marks where the "control points
  // cut off" case truncates.
  plan.blocks = {block, block};

  struct Case {
    const char* name;
    std::function<void(hkaSplineCompressedAnimation&)> damage;
    bool firstTrackOk;  // the damage lies in the second track only
  };
  const Case cases[] = {
      {"degree 0", [](auto& a) { a.data[firstSplineHeader(a) + 2] = 0; }, false},
      {"degree 4", [](auto& a) { a.data[firstSplineHeader(a) + 2] = 4; }, false},
      {"fewer control points than the degree needs", [](auto& a) { a.data[firstSplineHeader(a)] = 1; }, false},
      {"scalar format 2", [](auto& a) { a.data[a.blockOffsets[0]] = packFormats(2, kThreeComponent48, 0); }, false},
      {"rotation format 6", [](auto& a) { a.data[a.blockOffsets[0]] = packFormats(1, 6, 0); }, false},
      {"second track's rotation format 9", [](auto& a) { a.data[a.blockOffsets[0] + 4] = packFormats(1, 9, 1); }, true},
      {"no blocks", [](auto& a) { a.blockCount = 0; }, false},
      {"one frame per block", [](auto& a) { a.maxFramesPerBlock = 1; }, false},
      {"zero frame duration", [](auto& a) { a.frameDuration = 0; }, false},
      {"block offset past data", [](auto& a) { a.blockOffsets[0] = static_cast<int32_t>(a.data.size()) + 100; }, false},
      {"negative block offset", [](auto& a) { a.blockOffsets[0] = -8; }, false},
      {"missing block offsets", [](auto& a) { a.blockOffsets.clear(); }, false},
      {"knots cut off", [](auto& a) { a.data.resize(firstSplineHeader(a) + 5); }, false},
      {"knot count past data", [](auto& a) { a.data[firstSplineHeader(a) + 1] = 0x7F; }, false},
      {"control points cut off", [](auto& a) { a.data.resize(a.blockOffsets[1] - 40); }, false},
  };
  // Sampling at frame 2 must report failure and must never write track 1. Track 0 is written only
  // when the damage lies after it, and sampleTrackTargets is held to the same rule.
  for (const Case& c : cases) {
    hkaSplineCompressedAnimation anim;
    tools::encodeSplineAnimation(plan, anim);
    c.damage(anim);
    anim.data.shrink_to_fit();  // so a read past the end is caught under the address sanitizer
    uint16_t tracks[2] = {0, 1};
    BoneTransform out[2] = {kSentinel, kSentinel};
    EXPECT_FALSE(anim.sampleTracks(2 * kFrame, tracks, 2, out)) << c.name;
    EXPECT_TRUE(sameBits(out[1], kSentinel)) << c.name;
    EXPECT_EQ(sameBits(out[0], kSentinel), !c.firstTrackOk) << c.name;
    BoneTransform* targets[2] = {&out[0], &out[1]};
    out[0] = out[1] = kSentinel;
    anim.sampleTrackTargets(2 * kFrame, targets, 2);
    EXPECT_EQ(sameBits(out[0], kSentinel), !c.firstTrackOk) << c.name;
    EXPECT_TRUE(sameBits(out[1], kSentinel)) << c.name;
  }

  // A track count beyond what the mask area holds: the tracks whose masks are
  // there decode as before, and the walk ends at the area's end instead of
  // taking section bytes for masks.
  hkaSplineCompressedAnimation sound, inflated;
  tools::encodeSplineAnimation(plan, sound);
  tools::encodeSplineAnimation(plan, inflated);
  // The stored track count is far beyond what the mask area describes.
  inflated.transformTrackCount = 1 << 30;
  BoneTransform* none[1] = {nullptr};
  // The walk stops after the 2 tracks whose masks fit, even with no targets given.
  EXPECT_EQ(inflated.sampleTrackTargets(2 * kFrame, none, 0), 2);
  uint16_t tracks[3] = {0, 1, 2};
  BoneTransform a[3] = {kSentinel, kSentinel, kSentinel}, b[3] = {kSentinel, kSentinel, kSentinel};
  ASSERT_TRUE(sound.sampleTracks(2 * kFrame, tracks, 2, a));
  // Requesting track 2 fails, yet tracks 0 and 1 still decode exactly as in the undamaged copy.
  EXPECT_FALSE(inflated.sampleTracks(2 * kFrame, tracks, 3, b));
  EXPECT_TRUE(sameBits(a[0], b[0]) && sameBits(a[1], b[1]));
  EXPECT_TRUE(sameBits(b[2], kSentinel));
}

// A spline with clamped end knots sampled at a block's last knot ends on its
// last control point instead of collapsing to zero; one frame earlier the
// ordinary evaluation is untouched.
TEST(SplineEndKnot, LastFrameOfAFullLastBlockGivesTheLastControlPoint) {
  // 1/32 is a power of two, so every multiple of it used here is exact.
  constexpr float kExactFrame = 1.0f / 32.0f;  // every time below is exact in floats
  for (int degree = 1; degree <= 3; ++degree) {
    tools::SplineAnimationPlan plan;
    plan.frameDuration = kExactFrame;
    plan.maxFramesPerBlock = kFramesPerBlock + 1;
    for (int block = 0; block < 2; ++block) {
      tools::TrackBlock t;
      std::vector<Vector4> tp, rp, sp;
      for (int i = 0; i < degree + 3; ++i) {
        tp.push_back(wave(degree + block, i));
        rp.push_back(turning(degree + 3 * block, i));
        sp.push_back({1.0f + 0.1f * i, 2.0f - 0.2f * i, 0.5f + 0.05f * i * i, 0});
      }
      for (auto& m : t.translation.modes) m = Component::Spline;
      t.translation.curve = tools::clampedCurve(tp, degree, kFramesPerBlock);
      t.rotation.mode = Component::Spline;
      t.rotation.format = kRawFloat128;
      t.rotation.curve = tools::clampedCurve(rp, degree, kFramesPerBlock);
      for (auto& m : t.scale.modes) m = Component::Spline;
      t.scale.curve = tools::clampedCurve(sp, degree, kFramesPerBlock);
      plan.blocks.push_back({t});
    }
    hkaSplineCompressedAnimation anim;
    tools::encodeSplineAnimation(plan, anim);
    // Two blocks of 8 steps plus the end frame give 17 frames.
    ASSERT_EQ(anim.frameCount, 2 * kFramesPerBlock + 1);
    const tools::TrackBlock& last = plan.blocks[1][0];
    // The rotations use raw floats, so the expected rotation is the control point itself, while
    // translation and scale use their quantised points.
    const BoneTransform lastPoint{quantizedPoints(last.translation).back(), last.rotation.curve.controlPoints.back(),
                                  quantizedPoints(last.scale).back()};
    const std::string what = "degree " + std::to_string(degree);

    uint16_t track = 0;
    BoneTransform atEnd = kSentinel;
    // The duration is 16 × 1/32 = 0.5, which is the last knot of block 1. Translation and scale
    // come back with w set to 0.
    ASSERT_TRUE(anim.sampleTracks(anim.duration, &track, 1, &atEnd));
    EXPECT_TRUE(sameBits(atEnd, BoneTransform{{lastPoint.translation.x, lastPoint.translation.y,
                                               lastPoint.translation.z, 0},
                                              lastPoint.rotation,
                                              {lastPoint.scale.x, lastPoint.scale.y, lastPoint.scale.z, 0}}))
        << what;

    // One frame earlier: the ordinary evaluation.
    BoneTransform before = kSentinel;
    ASSERT_TRUE(anim.sampleTracks(anim.duration - kExactFrame, &track, 1, &before));
    // One frame before the end is knot 7 of the last block.
    const int k = kFramesPerBlock - 1;
    expectVec4Near(before.translation, referenceSpline(degree, last.translation.curve.knots,
                                                       quantizedPoints(last.translation), k), 1e-5f, what);
    expectVec4Near(before.rotation,
                   referenceSpline(degree, last.rotation.curve.knots, last.rotation.curve.controlPoints, k), 1e-5f, what);
    expectVec4Near(before.scale, referenceSpline(degree, last.scale.curve.knots, quantizedPoints(last.scale), k), 1e-5f,
                   what);

    // A clock of exactly two durations wraps to the full duration: the same end.
    hkaAnimationBinding binding;
    binding.trackToBone = {0};
    tools::AnimationFile file;
    file.entries = {{"end", {0, 0}, &anim, &binding}};
    CQorinAnimation resource;
    resource.setData(tools::writeAnimationFile(file));
    // Two full durations wrap to exactly one duration rather than to 0, so the clock lands on the
    // end frame.
    const float wrapped = resource.wrapTime(0, 2 * anim.duration);
    EXPECT_EQ(wrapped, anim.duration) << what;
    BoneTransform viaClock = kSentinel;
    ASSERT_TRUE(resource.sampleBone(0, 0, wrapped, viaClock));
    EXPECT_TRUE(sameBits(viaClock, atEnd)) << what;
  }
}

TEST(SplineEndKnot, KnotsThatDoNotIncreaseEndTheSpanSearch) {
  // Interior knots above the last one: the bisection can never settle, yet
  // sampling returns and reads only the section.
  tools::SplineAnimationPlan plan;
  plan.maxFramesPerBlock = kFramesPerBlock + 1;
  tools::TrackBlock t;
  std::vector<Vector4> points;
  for (int i = 0; i < 7; ++i) points.push_back(wave(2, i));
  for (auto& m : t.translation.modes) m = Component::Spline;
  t.translation.curve = tools::clampedCurve(points, 2, kFramesPerBlock);
  // These knots are not increasing, which breaks the span search's ordering assumption.
  t.translation.curve.knots = {0, 6, 7, 250, 251, 252, 2, 3, 9, 9};
  plan.blocks = {{t}};
  hkaSplineCompressedAnimation anim;
  tools::encodeSplineAnimation(plan, anim);
  // Every frame from 0 to 8 must still return a sample without reading outside the section.
  for (int frame = 0; frame <= kFramesPerBlock; ++frame) {
    uint16_t track = 0;
    BoneTransform out = kSentinel;
    EXPECT_TRUE(anim.sampleTracks(frame * kFrame, &track, 1, &out));
  }
}

}  // namespace
}  // namespace qorin::test
