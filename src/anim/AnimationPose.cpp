/*
 * Turns bone transforms into matrices and poses a skeleton for one frame. Both posing functions
 * share one template: it copies the reference pose into the pose's scratch buffer, lets a sampler
 * overwrite the animated bones, and applies the skeleton's mapper transform to each bone that has
 * one for the animation's key. It then writes every bone into the pose. The two differ only in
 * whether the sampler handles all bones in one call or one bone per call.
 */
#include "anim/AnimationPose.h"

#include <vector>

#include "platform/math/D3DXMath.h"

namespace qorin {

Matrix toMatrix(const BoneTransform& t) {
  Vector3 scale{t.scale.x, t.scale.y, t.scale.z};
  Quaternion rotation{t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w};
  Vector3 translation{t.translation.x, t.translation.y, t.translation.z};
  Matrix m;
  matrixTransformation(m, &scale, &rotation, &translation);
  return m;
}

Matrix skinningMatrix(const BoneTransform& referenceModel, const BoneTransform& animatedModel) {
  Matrix inverse;
  Matrix animated = toMatrix(animatedModel);
  // When the reference matrix has no inverse, the animated matrix is returned unchanged instead of
  // being multiplied.
  if (!matrixInverse(inverse, nullptr, toMatrix(referenceModel))) return animated;
  Matrix out;
  matrixMultiply(out, inverse, animated);
  return out;
}

namespace {

template <typename SampleAll>
void pose(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry, float clock,
          SkeletonPose& out, SampleAll sampleAll) {
  const hkaSkeleton* s = skeleton.skeleton;
  // The skeleton is bound before the null check, so a skeleton without data still leaves out bound
  // to null.
  out.setSkeleton(s);
  if (!s) return;
  std::vector<BoneTransform>& local = out.scratch().local;
  // Starting from the reference pose means bones the sampler does not write keep their reference
  // transform.
  local.assign(s->referencePose.begin(), s->referencePose.end());
  const uint32_t bones = static_cast<uint32_t>(local.size());
  if (animation) {
    // The clock is wrapped once here, so every bone is sampled at the same time.
    const float t = animation->wrapTime(entry, clock);
    sampleAll(*animation, entry, t, local.data(), bones, out.scratch().targets);
    const uint32_t key = animation->animationKey();
    for (uint32_t b = 0; b < bones; ++b)
      if (const BoneTransform* m = skeleton.getMapperTransform(key, static_cast<int32_t>(b)))
        local[b] = applyMapperTransform(local[b], *m);
  }
  for (uint32_t b = 0; b < bones; ++b) out.setLocalTransform(b, local[b]);
}

}  // namespace

void poseSkeleton(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry, float clock,
                  SkeletonPose& out) {
  pose(skeleton, animation, entry, clock, out,
       [](const CQorinAnimation& a, int32_t e, float t, BoneTransform* local, uint32_t bones,
          std::vector<BoneTransform*>& targets) { a.sampleBones(e, t, local, bones, targets); });
}

void poseSkeletonPerBone(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry, float clock,
                         SkeletonPose& out) {
  pose(skeleton, animation, entry, clock, out,
       [](const CQorinAnimation& a, int32_t e, float t, BoneTransform* local, uint32_t bones,
          std::vector<BoneTransform*>&) {
         // This variant makes one sampleBone call per bone and never uses the targets buffer.
         for (uint32_t b = 0; b < bones; ++b) a.sampleBone(e, static_cast<uint16_t>(b), t, local[b]);
       });
}

}  // namespace qorin
