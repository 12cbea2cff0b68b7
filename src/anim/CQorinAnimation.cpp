#include "anim/CQorinAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/HavokTagReader.h"
#include "anim/PapFormat.h"

namespace qorin {

CQorinAnimation::~CQorinAnimation() { releaseObjects(); }

void CQorinAnimation::releaseObjects() {
  releaseReference(container);
  for (auto& a : animations) releaseReference(a);
  for (auto& b : bindings) releaseReference(b);
  animations.clear();
  bindings.clear();
  firstTrackBones_.clear();
}

void CQorinAnimation::release() {
  releaseObjects();
  CQorinBuffer::release();
}

void CQorinAnimation::parse() {
  ByteView file = bytes();
  header4 = file.u16(pap::kHeader4At);
  header6 = file.u16(pap::kHeader6At);
  animationCount = file.u16(pap::kEntryCountAt);
  skeletonId = file.u16(pap::kSkeletonIdAt);
  skeletonType = file.u16(pap::kSkeletonTypeAt);
  infoOffset = file.u32(pap::kInfoOffsetAt);
  havokOffset = file.u16(pap::kHavokOffsetAt);
  thirdOffset = file.u16(pap::kThirdOffsetAt);

  ByteView block = file.from(havokOffset);
  HavokTagReader reader;
  reader.parseHavok(block.data(), static_cast<uint32_t>(block.size()), false);
  animations.assign(animationCount, nullptr);
  bindings.assign(animationCount, nullptr);
  firstTrackBones_.clear();
  container = reader.getObjectAs<hkaAnimationContainer>(
      reader.variantObjectIndex(reader.findVariant("hkaAnimationContainer", -1)));
  if (!container) return;
  // Track tables only for the entries a binding can exist for: the header
  // may count far more entries than the container holds.
  firstTrackBones_.resize(std::min<size_t>(animationCount, container->bindings.size()));
  // A container with fewer entries than the header counts leaves the rest null.
  for (uint32_t i = 0; i < animationCount; ++i) {
    if (i < container->animations.size())
      animations[i] = reader.getObjectAs<hkaSplineCompressedAnimation>(container->animations[i]);
    if (i < container->bindings.size()) bindings[i] = reader.getObjectAs<hkaAnimationBinding>(container->bindings[i]);
    if (!bindings[i]) continue;
    // Which track drives which bone is fixed by the binding: the first track
    // naming a bone (on its low 16 bits) is the one sampled for it.
    const auto& trackToBone = bindings[i]->trackToBone;
    const size_t tracks = std::min<size_t>(trackToBone.size(), kMaxBoundTracks);
    std::vector<int32_t>& first = firstTrackBones_[i];
    first.assign(tracks, -1);
    std::vector<bool> seen(65536, false);
    for (size_t t = 0; t < tracks; ++t) {
      uint16_t bone = static_cast<uint16_t>(trackToBone[t]);
      if (!seen[bone]) {
        seen[bone] = true;
        first[t] = bone;
      }
    }
  }
}

bool CQorinAnimation::getAnimationInfo(int32_t index, char name[kAnimationNameBytes + 1], uint32_t extra[2]) const {
  if (index < 0 || static_cast<uint32_t>(index) >= animationCount) return false;
  ByteView entry = bytes().sub(infoOffset + static_cast<uint64_t>(index) * kAnimationEntryBytes, kAnimationEntryBytes);
  if (entry.empty()) return false;  // the table runs past the end of the file
  std::string_view text = entry.sub(pap::kEntryNameAt, kAnimationNameBytes).cstring(0);
  std::memcpy(name, text.data(), text.size());
  name[text.size()] = 0;
  extra[0] = entry.u32(pap::kEntryExtraAt);
  extra[1] = entry.u32(pap::kEntryExtraAt + 4);
  return true;
}

int32_t CQorinAnimation::findEntry(std::string_view wanted) const {
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  // The entries lie one after another: once one runs past the end of the
  // file so do the rest, whatever count the header claims.
  for (uint32_t i = 0; i < animationCount; ++i) {
    if (!getAnimationInfo(static_cast<int32_t>(i), name, extra)) break;
    if (wanted == name) return static_cast<int32_t>(i);
  }
  return -1;
}

const hkaSplineCompressedAnimation* CQorinAnimation::usable(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= animations.size() || static_cast<size_t>(index) >= bindings.size())
    return nullptr;
  if (!animations[index] || !bindings[index]) return nullptr;
  return animations[index];
}

float CQorinAnimation::wrapTime(int32_t index, float time) const {
  const hkaSplineCompressedAnimation* a = usable(index);
  if (!a) return 0.0f;
  const float d = a->duration;
  if (d < 0.001f) return 0.0f;
  if (!(time > d)) return time;
  // No number of durations brings an endless clock back.
  if (std::isinf(time)) return 0.0f;
  // Durations are subtracted one at a time, as long as that stays quick; a
  // clock very many durations ahead is first brought near in one step.
  if (time / d > 65536.0f) {
    double k = std::ceil(static_cast<double>(time) / d) - 2.0;
    time = static_cast<float>(time - k * d);
  }
  for (int i = 0; time > d && i < 200000; ++i) time -= d;
  return time;
}

bool CQorinAnimation::sampleBone(int32_t index, uint16_t bone, float time, BoneTransform& out) const {
  const hkaSplineCompressedAnimation* a = usable(index);
  if (!a || bindings[index]->trackToBone.empty()) return false;
  const auto& trackToBone = bindings[index]->trackToBone;
  const size_t tracks = std::min<size_t>(trackToBone.size(), kMaxBoundTracks);
  for (size_t t = 0; t < tracks; ++t) {
    if (static_cast<uint16_t>(trackToBone[t]) != bone) continue;
    uint16_t track = static_cast<uint16_t>(t);
    a->sampleTracks(time, &track, 1, &out);
    return true;
  }
  return false;
}

void CQorinAnimation::sampleBones(int32_t index, float time, BoneTransform* local, uint32_t boneCount) const {
  const hkaSplineCompressedAnimation* a = usable(index);
  if (!a) return;
  if (static_cast<size_t>(index) >= firstTrackBones_.size()) return;
  const std::vector<int32_t>& first = firstTrackBones_[index];
  std::vector<BoneTransform*> targets(first.size(), nullptr);
  for (size_t t = 0; t < first.size(); ++t)
    if (first[t] >= 0 && static_cast<uint32_t>(first[t]) < boneCount) targets[t] = &local[first[t]];
  const int32_t walked = a->sampleTrackTargets(time, targets.data(), static_cast<int32_t>(targets.size()));
  // Bones are looked up by their low 16 bits, so in a skeleton of more than
  // 65,536 bones, bone b + 65,536 takes bone b's track too.
  for (size_t t = 0; boneCount > 0x10000 && t < first.size() && static_cast<int32_t>(t) < walked; ++t)
    if (first[t] >= 0)
      for (uint64_t b = static_cast<uint64_t>(first[t]) + 0x10000; b < boneCount; b += 0x10000) local[b] = local[first[t]];
}

BoneTransform applyMapperTransform(const BoneTransform& local, const BoneTransform& mapper) {
  BoneTransform r;
  r.translation = add4(mul4(local.translation, mapper.scale), mapper.translation);
  r.rotation = quaternionProduct(local.rotation, mapper.rotation);
  r.scale = local.scale;
  return r;
}

}  // namespace qorin
