#pragma once
// Posing a skeleton from an animation entry, and the matrices made from the
// resulting bone transforms.
#include <cstdint>

#include "anim/BoneTransform.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "anim/SkeletonPose.h"
#include "platform/math/MathTypes.h"

namespace qorin {

// The row-vector matrix that scales by t's scale, rotates by its rotation and
// translates by its translation (fourth components unused).
Matrix toMatrix(const BoneTransform& t);

// The skinning matrix of a bone: inverse(toMatrix(reference model transform)) *
// toMatrix(animated model transform). An uninvertible reference transform
// gives the animated matrix alone.
Matrix skinningMatrix(const BoneTransform& referenceModel, const BoneTransform& animatedModel);

// Poses skeleton for one frame from entry `entry` of animation at `clock`
// seconds: the clock wrapped into the entry, each bone sampled (bones without
// a track keep their reference transform), corrected by the skeleton's mapper
// when the animation was made for another skeleton, and written as the local
// transforms of pose (which is bound to the skeleton first). Without an
// animation the pose takes the reference pose. The block is walked once for
// all bones.
void poseSkeleton(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry, float clock,
                  SkeletonPose& pose);
// The same pose, sampled bone by bone (one walk of the block per bone).
void poseSkeletonPerBone(const CQorinSkeleton& skeleton, const CQorinAnimation* animation, int32_t entry, float clock,
                         SkeletonPose& pose);

}  // namespace qorin
