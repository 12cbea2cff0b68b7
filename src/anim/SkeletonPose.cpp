/*
 * Keeps a bound skeleton's local and model-space bone transforms; setSkeleton and
 * setLocalTransform mark the pose dirty, and getModelTransform rebuilds model transforms only
 * then, composing each bone with its parent in index order.
 */
#include "anim/SkeletonPose.h"

#include <algorithm>

#include "platform/core/Trace.h"

namespace qorin {

void SkeletonPose::setSkeleton(const hkaSkeleton* skeleton) {
  // Rebinding the same skeleton keeps transforms already set; a null skeleton keeps the old
  // vectors, but updateModel then does nothing.
  if (skeleton == skeleton_) return;
  skeleton_ = skeleton;
  dirty_ = true;
  if (!skeleton) return;
  debugTraceA("setSkeleton::localPose\r\n");
  local_ = skeleton->referencePose;
  model_ = skeleton->referencePose;
}

void SkeletonPose::setLocalTransform(uint32_t bone, const BoneTransform& transform) {
  // Marked dirty even when the bone is ignored.
  dirty_ = true;
  if (bone >= model_.size() || bone >= local_.size()) return;
  local_[bone] = transform;
}

const BoneTransform& SkeletonPose::getModelTransform(uint32_t bone) {
  updateModel();
  if (model_.empty()) {
    static const BoneTransform kIdentity;
    return kIdentity;
  }
  return bone < model_.size() ? model_[bone] : model_[0];
}

void SkeletonPose::updateModel() {
  if (!dirty_ || !skeleton_) return;
  // Bones past the shortest of the three lengths keep their previous model transform.
  const size_t n = std::min({skeleton_->referencePose.size(), skeleton_->parentIndices.size(), model_.size()});
  for (size_t i = 0; i < n; ++i) {
    int32_t p = skeleton_->parentIndices[i];
    // A parent of 0 or more is used with whatever it holds now; the game's
    // skeletons list parents before children.
    if (p >= 0 && static_cast<size_t>(p) < local_.size())
      model_[i] = multiply(model_[p], local_[i]);
    else
      model_[i] = local_[i];
  }
  dirty_ = false;
}

}  // namespace qorin
