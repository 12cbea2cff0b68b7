// Every animation of the demo, spline-compressed by our encoder from motions
// defined as functions of the loop's phase, and the animation load table
// that lists them.
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "anim/BoneTransform.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SplineAnimationEncoder.h"
#include "tools/chara/PltWriter.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoScale.h"
#include "tools/demo/DemoSkeletons.h"

namespace qorin::demo {
namespace {

// A bone's change from its reference pose: a rotation (radians about x, then
// y, then z) and a translation added to its reference translation.
struct BoneMotion {
  Vec3 euler;
  Vec3 offset;
  // If any sampled phase sets this, the bone's translation gets spline curves on all three axes.
  // Otherwise its translation stays fixed at the value from the first sample.
  bool moves = false;  // the translation is animated
};
using Frame = std::map<std::string, BoneMotion>;
// The motion at phase p in [0, 1]; a looping motion ends where it starts.
using Motion = std::function<void(float p, Frame& out)>;

// seconds sets the frame count at 30 frames a second, and name is the entry name written into the
// pap and returned by demoAnimations. Most entries keep the 48-bit three-component rotation
// format; two of them choose another.
struct AnimationDef {
  std::string name;
  float seconds;
  Motion motion;
  spline::RotationFormat rotationFormat = spline::kThreeComponent48;
};

// Builds one half-angle quaternion per axis and composes them as qz·(qy·qx). For example, e = {0,
// 0, π} gives qz = {0, 0, 1, ~0} with qx and qy the identity, so the result is a half turn about
// z.
Vector4 quaternion(Vec3 e) {
  auto axis = [](float angle, float x, float y, float z) {
    float s = std::sin(angle / 2);
    return Vector4{x * s, y * s, z * s, std::cos(angle / 2)};
  };
  Vector4 qx = axis(e.x, 1, 0, 0), qy = axis(e.y, 0, 1, 0), qz = axis(e.z, 0, 0, 1);
  return quaternionProduct(qz, quaternionProduct(qy, qx));
}

// One key is sampled every 3 frames of 1/30 s, so one key every 0.1 s of the animation.
constexpr int kFramesPerPoint = 3;
constexpr float kFrameSeconds = 1.0f / 30.0f;

struct Encoded {
  hkaSplineCompressedAnimation animation;
  hkaAnimationBinding binding;
};

std::unique_ptr<Encoded> encode(const SkeletonDef& s, const AnimationDef& def) {
  // Rounds the duration to frames, with a floor of 12 frames (5 keys). For 2.4 s: lround(72) = 72
  // frames, so points = 72 / 3 + 1 = 25 keys, sampled at phases 0, 1/24, …, 1.
  const int lastFrame = std::max(kFramesPerPoint * 4, static_cast<int>(std::lround(def.seconds / kFrameSeconds)));
  const int points = lastFrame / kFramesPerPoint + 1;
  std::vector<Frame> frames(points);
  // Phase runs from exactly 0 at the first key to exactly 1 at the last. Because points is at
  // least 5, points - 1 is never zero.
  for (int i = 0; i < points; ++i) def.motion(static_cast<float>(i) / (points - 1), frames[i]);

  // One track per moving bone, in skeleton order; at a larger scale, as in
  // a real game, every bone of a padded skeleton has its track.
  const bool everyBone = demoScale().humanBones > 0 && static_cast<int>(s.bones.size()) >= demoScale().humanBones;
  std::vector<int> bones;
  for (size_t b = 0; b < s.bones.size(); ++b)
    if (everyBone || frames[0].count(s.bones[b].name)) bones.push_back(static_cast<int>(b));

  tools::SplineAnimationPlan plan;
  plan.frameDuration = kFrameSeconds;
  // maxFramesPerBlock equals frameCount, so every frame falls into the single block.
  plan.maxFramesPerBlock = lastFrame + 1;
  plan.frameCount = lastFrame + 1;
  plan.blocks.resize(1);
  for (int b : bones) {
    const BoneDef& bone = s.bones[b];
    tools::TrackBlock track;
    std::vector<Vector4> rotations, translations;
    bool moves = false;
    for (int i = 0; i < points; ++i) {
      // Used only for bones that have a track but were not named in this frame (the everyBone
      // case). Zero rotation and zero offset leave the bone in its reference pose.
      static const BoneMotion rest;
      auto found = frames[i].find(bone.name);
      const BoneMotion& m = found != frames[i].end() ? found->second : rest;
      // Because q and -q are the same rotation, the flip below changes no key's pose. It only
      // stops the curve between two keys from swinging the long way round, for example during the
      // pellimar dance's full turn.
      Vector4 q = quaternion(m.euler);
      // Neighbouring keys on the same side of the quaternion sphere.
      if (!rotations.empty()) {
        const Vector4& p = rotations.back();
        if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
      }
      rotations.push_back(q);
      // The translation is absolute: the bone's reference local translation plus the motion's
      // offset, with w set to 0.
      Vec3 t = bone.local + m.offset;
      translations.push_back({t.x, t.y, t.z, 0});
      // The flag is ORed over all keys, so one moving phase is enough to make the whole
      // translation animated.
      moves = moves || m.moves;
    }
    track.rotation.mode = tools::Component::Spline;
    track.rotation.format = def.rotationFormat;
    track.rotation.curve = tools::clampedCurve(rotations, 3, lastFrame);
    for (int c = 0; c < 3; ++c) track.translation.modes[c] = moves ? tools::Component::Spline : tools::Component::Static;
    // The static value is set even when the translation moves. It is the bone's translation at
    // phase 0.
    track.translation.staticValue = translations[0];
    if (moves) track.translation.curve = tools::clampedCurve(translations, 3, lastFrame);
    plan.blocks[0].push_back(track);
  }
  // The animation and binding sit on the heap because addPap keeps raw pointers to them while its
  // vector of results grows. They must stay at a fixed address until writeAnimationFile has run.
  auto out = std::make_unique<Encoded>();
  tools::encodeSplineAnimation(plan, out->animation);
  out->binding.skeletonName = s.name;
  // The binding lists bone indices in the same order as the tracks pushed into block 0, so track i
  // animates bones[i].
  tools::bindTracks(out->binding, bones);
  return out;
}

void addPap(DemoArchive& archive, const std::string& path, const SkeletonDef& s, uint16_t skeletonType, uint16_t skeletonId,
            const std::vector<AnimationDef>& defs) {
  std::vector<std::unique_ptr<Encoded>> encoded;
  tools::AnimationFile file;
  file.skeletonId = skeletonId;
  file.skeletonType = skeletonType;
  for (const AnimationDef& def : defs) {
    encoded.push_back(encode(s, def));
    file.entries.push_back({def.name, {0, 0}, &encoded.back()->animation, &encoded.back()->binding});
  }
  // The archive claims the path here, so writing the same pap path a second time throws.
  archive.standard(path, tools::writeAnimationFile(file));
}

// Gives `cycles` sine periods over one loop, with the start shifted by `shift` loops. wave(p, 2)
// peaks at p = 0.125, where sin(π/2) = 1. wave(p, 1, 0.25) is a cosine. Every whole-cycle wave
// ends where it starts, which keeps the loops seamless.
float wave(float p, float cycles = 1, float shift = 0) { return std::sin(2 * kPi * (p * cycles + shift)); }
// Smoothstep: it maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends.
float smooth(float x) { return x * x * (3 - 2 * x); }

// Sets both sides of a pair; the right side mirrors rotations about y and z.
void pair(Frame& f, const std::string& stem, Vec3 leftEuler, Vec3 rightEuler) {
  f[stem + "_l"].euler = leftEuler;
  // Mirroring the right side: a left {0.1, 0.2, 0.3} given as the right argument becomes {0.1,
  // -0.2, -0.3}. pair sets rotations only and never sets offset or moves.
  f[stem + "_r"].euler = {rightEuler.x, -rightEuler.y, -rightEuler.z};
}

// --- The human ----------------------------------------------------------------

constexpr float k = kHumanScale;

// Every motion names the same bones at every phase (the tracks they get).
void humanRest(Frame& f) {
  // operator[] inserts a default BoneMotion, so each bone is named with no change; naming it is
  // what earns the bone a track in encode.
  for (const char* b : {"n_hara", "j_kosi", "j_sebo_a", "j_sebo_b", "j_sebo_c", "j_kubi", "j_kao"}) f[b];
  for (const char* b : {"j_ude_a", "j_ude_b", "j_te", "j_asi_a", "j_asi_b", "j_asi_c"}) pair(f, b, {}, {});
  // Marking the hips as moving gives them translation curves in every human motion, even one whose
  // hips offset stays zero.
  f["j_kosi"].moves = true;
}

std::vector<AnimationDef> humanIdle() {
  return {
      {"cbnm_id0", 2.4f,
       [](float p, Frame& f) {
         humanRest(f);
         f["j_sebo_b"].euler.x = 0.03f * wave(p);
         // The 0.1 shift makes the upper spine follow the middle one slightly later in each cycle.
         f["j_sebo_c"].euler.x = 0.02f * wave(p, 1, 0.1f);
         f["j_kubi"].euler.y = 0.08f * wave(p);
         f["j_kao"].euler.x = 0.05f * wave(p, 2);
         pair(f, "j_ude_a", {0.05f * wave(p), 0, 0.06f * wave(p, 1, 0.25f)}, {-0.05f * wave(p), 0, 0.06f * wave(p, 1, 0.25f)});
         // Human offsets are scaled by kHumanScale, while the creature offsets below are used as
         // written.
         f["j_kosi"].offset.y = 0.004f * k * wave(p, 2);
       }},
      {"cbbm_id0", 1.6f,
       [](float p, Frame& f) {
         humanRest(f);
         float bob = wave(p);
         f["j_kosi"].offset.y = (-0.05f + 0.01f * bob) * k;
         f["j_sebo_a"].euler.x = 0.15f;
         pair(f, "j_asi_a", {-0.4f - 0.03f * bob, 0, 0.08f}, {-0.4f - 0.03f * bob, 0, 0.08f});
         pair(f, "j_asi_b", {0.7f + 0.06f * bob, 0, 0}, {0.7f + 0.06f * bob, 0, 0});
         pair(f, "j_asi_c", {-0.3f - 0.03f * bob, 0, 0}, {-0.3f - 0.03f * bob, 0, 0});
         pair(f, "j_ude_a", {-0.7f, 0, 0.35f + 0.05f * bob}, {-0.6f, 0, 0.35f + 0.05f * bob});
         pair(f, "j_ude_b", {-1.3f, 0, 0}, {-1.2f, 0, 0});
         f["j_kubi"].euler.x = -0.1f;
       }},
  };
}

std::vector<AnimationDef> humanActions() {
  return {
      {"cbbm_atk1", 1.0f,
       [](float p, Frame& f) {
         humanRest(f);
         // swing rises from 0 to 1 and back once over the action, so the action starts and ends at
         // rest. Squaring it at the right shoulder makes the raise ease in and out.
         float swing = std::sin(kPi * p);
         f["j_sebo_b"].euler.y = -0.5f * wave(p);
         pair(f, "j_ude_a", {0.2f, 0, 0.2f}, {-1.8f * swing * swing, 0.3f * swing, 0.3f});
         pair(f, "j_ude_b", {-0.4f, 0, 0}, {-1.0f * swing, 0, 0});
         pair(f, "j_asi_a", {-0.3f * swing, 0, 0}, {0.2f * swing, 0, 0});
       },
       spline::kThreeComponent40},
      {"cbnm_01f_lp0", 1.2f,
       [](float p, Frame& f) {
         humanRest(f);
         float s = wave(p);
         // cos(4πp) gives two hip bobs per loop, one per step.
         f["j_kosi"].offset.y = 0.01f * k * std::cos(4 * kPi * p);
         f["j_kosi"].euler.y = 0.08f * s;
         pair(f, "j_asi_a", {-0.45f * s, 0, 0}, {0.45f * s, 0, 0});
         // fmax keeps only one half of the sine per knee: the left knee bends while s > 0 (the
         // first half of the loop), the right while s < 0.
         pair(f, "j_asi_b", {0.5f * std::fmax(0.0f, s), 0, 0}, {0.5f * std::fmax(0.0f, -s), 0, 0});
         pair(f, "j_ude_a", {0.35f * s, 0, 0.1f}, {-0.35f * s, 0, 0.1f});
         pair(f, "j_ude_b", {-0.3f, 0, 0}, {-0.3f, 0, 0});
       }},
      {"cbbm_02f_lp0", 0.8f,
       [](float p, Frame& f) {
         humanRest(f);
         float s = wave(p);
         // The absolute value of cos(2πp) gives two bounces per loop, and every bounce stays at or
         // above the rest height.
         f["j_kosi"].offset.y = 0.025f * k * std::fabs(std::cos(2 * kPi * p));
         f["j_sebo_a"].euler.x = 0.25f;
         pair(f, "j_asi_a", {-0.75f * s, 0, 0}, {0.75f * s, 0, 0});
         pair(f, "j_asi_b", {0.3f + 0.9f * std::fmax(0.0f, s), 0, 0}, {0.3f + 0.9f * std::fmax(0.0f, -s), 0, 0});
         pair(f, "j_ude_a", {0.7f * s, 0, 0.15f}, {-0.7f * s, 0, 0.15f});
         pair(f, "j_ude_b", {-1.3f, 0, 0}, {-1.3f, 0, 0});
       },
       spline::kPolar32},
  };
}

// The amount a blends from standing (0) to fully lying (1). Each angle and the n_hara offset scale
// linearly with a.
void lying(Frame& f, float a) {
  f["n_hara"].euler.x = -1.45f * a;
  f["n_hara"].offset = Vec3{0, 0.07f, 0} * (k * a);
  f["n_hara"].moves = true;
  pair(f, "j_ude_a", {0, 0, 0.9f * a}, {0, 0, 0.7f * a});
  pair(f, "j_asi_a", {0, 0, 0.15f * a}, {-0.2f * a, 0, 0.1f * a});
  f["j_kao"].euler.y = 0.5f * a;
}

std::vector<AnimationDef> humanDeath() {
  return {
      {"cbbm_ded", 1.5f,
       [](float p, Frame& f) {
         humanRest(f);
         // Scaling the phase by 1.3 reaches the lying pose at p ≈ 0.77 and holds it for the rest
         // of the clip. At p = 0.5, fmin gives 0.65 and smooth gives 0.4225 × 1.7 ≈ 0.72.
         lying(f, smooth(std::fmin(1.0f, p * 1.3f)));
       }},
      {"cbbm_dedpose", 1.0f,
       [](float p, Frame& f) {
         humanRest(f);
         // The same full pose as the end of cbbm_ded, held, with only a small chest sway so the
         // loop is not frozen.
         lying(f, 1);
         f["j_sebo_c"].euler.x = 0.02f * wave(p);
       }},
  };
}

AnimationDef humanDance(int which) {
  // Only 5 and 1 are special cases; every other value, including the 0 used by the callers, gives
  // the pellimar dance.
  if (which == 5)
    return {"cbem_dance05_2lp", 2.0f, [](float p, Frame& f) {
              humanRest(f);
              float s = wave(p, 2);
              pair(f, "j_ude_a", {0, 0, 2.0f + 0.3f * s}, {0, 0, 2.0f - 0.3f * s});
              pair(f, "j_ude_b", {-0.2f, 0, 0.5f * s}, {-0.2f, 0, -0.5f * s});
              f["j_kosi"].euler.z = 0.15f * wave(p);
              f["j_kosi"].offset.x = 0.03f * k * wave(p);
              f["j_sebo_b"].euler.z = -0.2f * wave(p);
              f["j_kao"].euler.z = 0.15f * wave(p, 2);
            }};
  if (which == 1)
    return {"cbem_dance01_2lp", 1.6f, [](float p, Frame& f) {
              humanRest(f);
              float s = wave(p);
              f["j_kosi"].offset.x = 0.07f * k * s;
              f["j_kosi"].offset.y = 0.015f * k * std::fabs(s);
              pair(f, "j_asi_a", {-0.6f * std::fmax(0.0f, s), 0, 0.1f}, {-0.6f * std::fmax(0.0f, -s), 0, 0.1f});
              pair(f, "j_asi_b", {0.9f * std::fmax(0.0f, s), 0, 0}, {0.9f * std::fmax(0.0f, -s), 0, 0});
              pair(f, "j_ude_a", {-1.1f, 0.3f, 0.25f + 0.2f * s}, {-1.1f, 0.3f, 0.25f - 0.2f * s});
              pair(f, "j_ude_b", {-0.9f, 0, -0.6f}, {-0.9f, 0, -0.6f});
              f["j_kao"].euler.y = 0.3f * s;
            }};
  return {"cbem_dance_pellimar_2lp", 3.0f, [](float p, Frame& f) {
            humanRest(f);
            // At p = 1 the turn reaches 2π, the same pose as p = 0. The sign flip in encode keeps
            // the keys of this turn continuous.
            f["n_hara"].euler.y = 2 * kPi * p;  // one whole turn per loop
            f["j_kosi"].offset.y = 0.02f * k * std::fabs(wave(p, 2));
            pair(f, "j_ude_a", {0, 0, 1.3f + 0.2f * wave(p, 3)}, {0, 0, 1.3f + 0.2f * wave(p, 3, 0.5f)});
            pair(f, "j_asi_a", {-0.3f * std::fmax(0.0f, wave(p, 4)), 0, 0}, {-0.3f * std::fmax(0.0f, -wave(p, 4)), 0, 0});
            f["j_kao"].euler.x = -0.2f;
          }};
}

// --- Creatures --------------------------------------------------------------------

std::vector<AnimationDef> birdAnimations() {
  // These bones give the bird its tracks. Only j_kosi moves, and its offsets below are unscaled.
  auto rest = [](Frame& f) {
    for (const char* b : {"j_kosi", "j_sebo", "j_kubi_a", "j_kubi_b", "j_kao", "j_sippo"}) f[b];
    for (const char* b : {"j_hane", "j_asi_a", "j_asi_b"}) pair(f, b, {}, {});
    f["j_kosi"].moves = true;
  };
  return {
      {"cbnm_id0", 2.0f,
       [rest](float p, Frame& f) {
         rest(f);
         f["j_kubi_a"].euler.x = 0.12f * wave(p);
         f["j_kao"].euler = {-0.15f * wave(p), 0.3f * wave(p, 1, 0.25f), 0};
         pair(f, "j_hane", {0, 0, 0.15f * std::fmax(0.0f, wave(p, 2))}, {0, 0, 0.15f * std::fmax(0.0f, wave(p, 2))});
         f["j_sippo"].euler.x = -0.2f * wave(p, 2);
         f["j_kosi"].offset.y = 0.01f * wave(p, 2);
       }},
      {"cbbm_id0", 1.2f,
       [rest](float p, Frame& f) {
         rest(f);
         pair(f, "j_hane", {0, 0, 0.9f + 0.4f * wave(p, 2)}, {0, 0, 0.9f + 0.4f * wave(p, 2)});
         f["j_kubi_a"].euler.x = 0.3f;
         f["j_kosi"].offset.y = -0.04f + 0.02f * wave(p, 2);
         pair(f, "j_asi_a", {-0.3f, 0, 0}, {-0.3f, 0, 0});
         pair(f, "j_asi_b", {0.5f, 0, 0}, {0.5f, 0, 0});
       }},
      {"cbbm_atk1", 0.9f,
       [rest](float p, Frame& f) {
         rest(f);
         // As with the human attack, peck goes 0 → 1 → 0, so both ends of the clip are the rest
         // pose.
         float peck = std::sin(kPi * p);
         f["j_kubi_a"].euler.x = 0.9f * peck * peck;
         f["j_kao"].euler.x = 0.4f * peck;
       }},
  };
}

std::vector<AnimationDef> monsterAnimations() {
  auto rest = [](Frame& f) {
    for (const char* b : {"j_kosi", "j_sebo", "j_kao", "j_sippo_a", "j_sippo_b"}) f[b];
    for (const char* b : {"j_tuno", "j_te"}) pair(f, b, {}, {});
    f["j_kosi"].moves = true;
  };
  return {
      {"cbnm_id0", 1.8f,
       [rest](float p, Frame& f) {
         rest(f);
         f["j_kosi"].offset.y = 0.03f * wave(p, 2);
         f["j_sebo"].euler.x = 0.1f * wave(p, 2, 0.25f);
         f["j_kao"].euler.y = 0.35f * wave(p);
         f["j_sippo_a"].euler.y = 0.5f * wave(p);
         f["j_sippo_b"].euler.y = 0.5f * wave(p, 1, 0.2f);
         pair(f, "j_te", {0, 0, 0.4f * wave(p, 2)}, {0, 0, 0.4f * wave(p, 2)});
       }},
      {"cbbm_atk1", 1.0f,
       [rest](float p, Frame& f) {
         rest(f);
         float butt = std::sin(kPi * p);
         f["j_sebo"].euler.x = 0.6f * butt;
         f["j_kao"].euler.x = 0.3f * butt;
         // The butt pushes the hips along z, out and back once during the attack.
         f["j_kosi"].offset.z = 0.1f * butt;
       }},
  };
}

std::vector<AnimationDef> weaponAnimations() {
  // There is no rest helper here: only these two bones get tracks, and since neither moves, their
  // translations stay static. The y angle makes one full turn every 4 s.
  return {{"cbbm_id0", 4.0f, [](float p, Frame& f) {
             f["j_buki"].euler = {0.25f * wave(p, 2), 2 * kPi * p, 0.1f * wave(p)};
             f["j_buki_a"].euler = {0.06f * wave(p, 4), 0, 0};
           }}};
}

void addLoadTable(DemoArchive& archive) {
  tools::PltFile plt;
  const uint32_t human = tools::kPltOwnerListed | tools::kPltHuman | tools::kPltGeneral;
  plt.animations = {{human, "bt_common", "resident/idle"},
                    {human, "bt_common", "resident/action"},
                    {human, "bt_common", "resident/death"},
                    {human, "bt_common", "emote/dance*"},
                    {tools::kPltGeneral | tools::kPltDemihuman | tools::kPltMonster, "bt_common", "resident/monster"}};
  tools::PltOwner main;
  main.ownerId = kRaceMain;
  main.tableKind = 0;
  tools::PltOwner borrower;
  borrower.ownerId = kRaceTail;
  borrower.tableKind = 0;
  // The borrower points at kRaceMain's folders through the four redirects that follow.
  borrower.setGroup(0);  // records 0 to 3 come from race 101's folders
  plt.owners = {main, borrower};
  // Pushes four identical redirects, one for each of the records 0 to 3 named above.
  for (int r = 0; r < 4; ++r) plt.redirects.push_back({kRaceMain, 0, 1, "bt_common"});
  // This fixed path can be claimed only once, so addLoadTable must run once per archive.
  archive.standard("chara/xls/animation/papLoadTable.plt", tools::makePlt(plt));
}

}  // namespace

// Returns only the names and durations, in the same order addAnimations writes the entries for
// each kind. The motions are built but never sampled here. An unknown kind gives an empty list.
std::vector<DemoAnimation> demoAnimations(const std::string& kind) {
  std::vector<AnimationDef> defs;
  auto add = [&defs](std::vector<AnimationDef> more) { defs.insert(defs.end(), more.begin(), more.end()); };
  if (kind == "human") {
    add(humanIdle());
    add(humanActions());
    add(humanDeath());
    add({humanDance(5), humanDance(1), humanDance(0)});
  } else if (kind == "demihuman") {
    add(birdAnimations());
  } else if (kind == "monster") {
    add(monsterAnimations());
  } else if (kind == "weapon") {
    add(weaponAnimations());
  }
  std::vector<DemoAnimation> out;
  for (const AnimationDef& def : defs) out.push_back({def.name, def.seconds});
  return out;
}

void addAnimations(DemoArchive& archive) {
  SkeletonDef human = humanSkeleton(kRaceMain);
  // %04d pads the race id to four digits, so an id of 101 becomes "c0101".
  const std::string h = format("chara/human/c%04d/animation/a0001/bt_common", kRaceMain);
  addPap(archive, h + "/resident/idle.pap", human, 0, kRaceMain, humanIdle());
  addPap(archive, h + "/resident/action.pap", human, 0, kRaceMain, humanActions());
  addPap(archive, h + "/resident/death.pap", human, 0, kRaceMain, humanDeath());
  addPap(archive, h + "/emote/dance05_loop.pap", human, 0, kRaceMain, {humanDance(5)});
  addPap(archive, h + "/emote/dance01_loop.pap", human, 0, kRaceMain, {humanDance(1)});
  addPap(archive, h + "/emote/dance_pellimar_loop.pap", human, 0, kRaceMain, {humanDance(0)});
  addPap(archive, format("chara/demihuman/d%04d/animation/a0001/bt_common/resident/monster.pap", kDemihumanId),
         demihumanSkeleton(), 1, kDemihumanId, birdAnimations());
  addPap(archive, format("chara/monster/m%04d/animation/a0001/bt_common/resident/monster.pap", kMonsterId), monsterSkeleton(),
         3, kMonsterId, monsterAnimations());
  addPap(archive, format("chara/weapon/w%04d/animation/a0001/wp_common/resident/weapon.pap", kWeaponId), weaponSkeleton(), 2,
         kWeaponId, weaponAnimations());
  addLoadTable(archive);
}

}  // namespace qorin::demo
