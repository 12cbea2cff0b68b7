#pragma once
// An animation resource made from one ".pap" file: a header, a table of named
// entries and a tagfile block whose container holds one spline-compressed
// animation and one binding per entry.
#include <cstdint>
#include <vector>

#include "anim/HavokObjects.h"
#include "resource/CQorinBuffer.h"

namespace qorin {

constexpr uint32_t kAnimationEntryBytes = 40;
constexpr uint32_t kAnimationNameBytes = 32;
// Tracks are looked up with a 16-bit signed counter: only this many take part.
constexpr int32_t kMaxBoundTracks = 32768;

class CQorinAnimation : public CQorinBuffer {
 public:
  CQorinAnimation() = default;
  ~CQorinAnimation() override;

  void release() override;
  void parse() override;
  bool parsedIntact() const override { return container != nullptr; }

  // Entry index's name (up to 32 bytes, cut at its zero byte) and its two
  // extra words; false when there is no such entry.
  bool getAnimationInfo(int32_t index, char name[kAnimationNameBytes + 1], uint32_t extra[2]) const;
  // The entry whose name matches exactly; -1 when none.
  int32_t findEntry(std::string_view name) const;
  // The time inside entry index, looping: a clock of exactly k durations gives
  // the full duration, not 0.
  float wrapTime(int32_t index, float time) const;
  // Samples the first track bound to bone into out; false (out untouched) when
  // there is nothing to sample.
  bool sampleBone(int32_t index, uint16_t bone, float time, BoneTransform& out) const;
  // Samples every bone of entry index with one walk of the block: bone b's
  // first track is written into local[b] for b below boneCount; bones without
  // a track are left alone. The results are sampleBone's, bone for bone.
  void sampleBones(int32_t index, float time, BoneTransform* local, uint32_t boneCount) const;
  // The same with the track targets' room given (its storage reused).
  void sampleBones(int32_t index, float time, BoneTransform* local, uint32_t boneCount,
                   std::vector<BoneTransform*>& targets) const;

  // The key of the skeleton the animation was made for.
  uint32_t animationKey() const { return (skeletonType << 16) + skeletonId; }

  uint32_t header4 = 0;
  uint32_t header6 = 0;
  uint32_t animationCount = 0;
  uint32_t skeletonId = 0;
  uint32_t skeletonType = 0;
  uint32_t infoOffset = 0;
  uint32_t havokOffset = 0;
  uint32_t thirdOffset = 0;
  hkaAnimationContainer* container = nullptr;
  std::vector<hkaSplineCompressedAnimation*> animations;
  std::vector<hkaAnimationBinding*> bindings;

 private:
  void releaseObjects();
  const hkaSplineCompressedAnimation* usable(int32_t index) const;
  // Per entry, per track: the bone the track is the first track of, or -1.
  std::vector<std::vector<int32_t>> firstTrackBones_;
};

// The correction for an animation made for another skeleton: the translation
// scaled by the mapper's scale and moved by its translation, the rotation
// multiplied by the mapper's rotation; the scale unchanged.
BoneTransform applyMapperTransform(const BoneTransform& local, const BoneTransform& mapper);

}  // namespace qorin
