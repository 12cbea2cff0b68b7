#pragma once
// A skeleton-bound set of bone transforms: local (relative to the parent) and
// model space (relative to the skeleton's root), the latter brought up to date
// on request.
#include <cstdint>
#include <vector>

#include "anim/BoneTransform.h"
#include "anim/HavokObjects.h"

namespace qorin {

class SkeletonPose {
 public:
  // Binds a skeleton (not owned) and starts both transform sets from its
  // reference pose; binding the skeleton already bound changes nothing.
  void setSkeleton(const hkaSkeleton* skeleton);
  // Sets a bone's local transform (bones past the pose are ignored).
  void setLocalTransform(uint32_t bone, const BoneTransform& transform);
  // A bone's model-space transform (bone 0's for a bone past the pose; an
  // identity transform when the pose has no bones at all).
  const BoneTransform& getModelTransform(uint32_t bone);

  const hkaSkeleton* skeleton() const { return skeleton_; }
  size_t boneCount() const { return model_.size(); }
  const std::vector<BoneTransform>& localTransforms() const { return local_; }

  // Room for posing into: the local transforms being sampled and the track
  // targets. Kept with the pose, so a frame after the first allocates nothing.
  struct Scratch {
    std::vector<BoneTransform> local;
    std::vector<BoneTransform*> targets;
  };
  Scratch& scratch() { return scratch_; }

 private:
  void updateModel();

  const hkaSkeleton* skeleton_ = nullptr;
  bool dirty_ = false;
  std::vector<BoneTransform> local_;
  std::vector<BoneTransform> model_;
  Scratch scratch_;
};

}  // namespace qorin
