#pragma once
// A small game folder with one character of each kind, made with the real
// writers: models, skeletons, animations, variant files, race tables and the
// animation load table. Tests, the describe command's tests and the
// benchmarks build on it; the constants below name what it holds.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/BoneTransform.h"
#include "chara/HumanParams.h"

namespace qorin::tools {
class ArchiveWriter;

// --- Pieces ------------------------------------------------------------------

struct SampleBone {
  std::string name;
  int32_t parent = -1;
  BoneTransform reference;
};

// A skeleton file whose own key is `key`.
void addSampleSkeleton(ArchiveWriter& w, const std::string& path, uint32_t key, const std::vector<SampleBone>& bones);

// One named entry of an animation file: a constant pose of some bones (one
// track each, in this order) held for `duration` seconds.
struct SampleTrack {
  int32_t bone = 0;
  BoneTransform transform;
};
struct SampleEntry {
  std::string name;
  float duration = 2.0f;
  std::vector<SampleTrack> tracks;
};
// An animation file made for the skeleton of (type, id).
void addSampleAnimation(ArchiveWriter& w, const std::string& path, uint16_t skeletonType, uint16_t skeletonId,
                        const std::vector<SampleEntry>& entries);

// A model without geometry: its material names, attributes, shapes, bone
// names and bounding box 0 (min xyzw, max xyzw) are all the characters read.
struct SampleModel {
  std::vector<std::string> materials;
  std::vector<std::string> attributes;
  std::vector<std::string> shapes;
  std::vector<std::string> bones;
  float box[8] = {-0.5f, 0.0f, -0.5f, 1.0f, 0.5f, 1.8f, 0.5f, 1.0f};
};
void addSampleModel(ArchiveWriter& w, const std::string& path, const SampleModel& model);

// The attribute names of a variant family ("atr_tv_" gives "atr_tv_a" to
// "atr_tv_j").
std::vector<std::string> letterNames(const std::string& prefix, int count = 10);

// --- The sample game ---------------------------------------------------------

// Race codes 101 and 201 have bodies; 201 borrows the 101 equipment e0001 and
// is bent by the bone deformer ("j_kosi" moved by kDeformerShift in x).
constexpr int kSampleBorrowedSet = 1;
constexpr float kDeformerShift = 0.25f;
// e0002 exists for race 201 too (its own model).
constexpr int kSampleOwnSet = 2;
// A body set (no model) whose equipment entry covers the hands.
constexpr int kSampleCoveringSet = 3;
// The base skeleton's bones: n_root, j_kosi, j_kubi, j_kao; the "idle"
// animation (2 s) turns j_kosi by a quarter turn about z.
constexpr int kBoneRoot = 0, kBoneKosi = 1, kBoneKubi = 2, kBoneKao = 3;
// Face 1 of race 101 uses face skeleton 2, hair 5 hair skeleton 5, head set 10
// the head-extra skeleton 3 (whose file is missing).
constexpr int kSampleHair = 5;
constexpr int kSampleHeadSet = 10;
constexpr int kSampleDemihuman = 1;
constexpr int kSampleMonster = 1;
constexpr int kSampleWeapon = 301;

// The customize bytes of a race-101 character (race 1, tribe 1, sex 0, body
// type 1, face 1, hair 5); sex 1 gives race code 201.
HumanParams sampleHuman(int sex = 0);
// A human wearing e0001 on body, hands, legs and feet (variant 1), a0001 on
// the ears and set kSampleHeadSet on the head.
HumanParams sampleDressedHuman(int sex = 0);

// Adds every file of the sample game.
void addSampleGame(ArchiveWriter& w);

}  // namespace qorin::tools
