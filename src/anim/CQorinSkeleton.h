#pragma once
// A skeleton resource made from one ".sklb" file: a header naming this
// skeleton's key and the keys of up to four skeletons it maps to, followed by
// a tagfile block with the skeleton and its mappers.
#include <cstdint>
#include <string_view>

#include "anim/HavokObjects.h"
#include "anim/SklbFormat.h"
#include "resource/CQorinBuffer.h"

namespace qorin {

// The word at offset 4 that selects the newer header layout ("0031").
constexpr uint32_t kSkeletonHeader0031 = sklb::kVersion0031;

class CQorinSkeleton : public CQorinBuffer {
 public:
  CQorinSkeleton() = default;
  ~CQorinSkeleton() override;

  void release() override;
  void parse() override;
  bool parsedIntact() const override { return skeleton != nullptr; }

  // The transform that corrects an animation made for the skeleton with this
  // key, for one bone; null when no correction applies.
  const BoneTransform* getMapperTransform(uint32_t key, int32_t bone) const;
  // The index of the first bone with exactly this name; -1 when none.
  int32_t findBone(std::string_view name) const;

  uint32_t version = 0;
  uint32_t havokOffset = 0;
  uint32_t secondOffset = 0;
  uint32_t skeletonKey = 0;
  uint32_t mappedKeys[4] = {0, 0, 0, 0};
  hkaAnimationContainer* container = nullptr;
  hkaSkeleton* skeleton = nullptr;
  hkaSkeletonMapper* mappers[4] = {nullptr, nullptr, nullptr, nullptr};
  hkaSkeletonMapper* spareMappers[4] = {nullptr, nullptr, nullptr, nullptr};

 private:
  void releaseObjects();
};

}  // namespace qorin
