/*
 * Holds a character's slot models, its skeletons by role and its loaded animations, and keeps them
 * in step. rebuildIfChanged reruns the loads in a fixed order when the parameter bytes change.
 * update poses the base skeleton from the selected animation and pins the face and hair skeletons
 * to its head bone. The Owner adapter answers the models' callbacks from these same skeletons and
 * poses. Poses hold pointers into skeleton data, so a skeleton is freed only after its poses are
 * unbound or rebound. Several hooks (loadModels, applyAttributes, getStainId, getSkeletonKey)
 * return fixed values here.
 */
#include "chara/CQorinCharactor.h"

#include <cstring>

#include "anim/AnimationPose.h"
#include "chara/PapLoadTable.h"
#include "platform/math/D3DXMath.h"

namespace qorin {
namespace {

// Looked up in every skeleton at load; its index per role is stored in kaoBone_.
constexpr const char* kFaceAttachBone = "j_kao";

}  // namespace

CQorinCharactor::CQorinCharactor() = default;

CQorinCharactor::~CQorinCharactor() {
  // The qualified calls run this class's own versions. Skeletons go first, which unbinds the poses
  // before any skeleton data is freed.
  CQorinCharactor::releaseSkeletons();
  CQorinCharactor::releaseAnimations();
  CQorinCharactor::releaseModels();
}

bool CQorinCharactor::loadModels() { return false; }

bool CQorinCharactor::releaseAnimations() {
  // currentAnimation_ points into animations_, so it must be cleared together with the list.
  currentAnimation_ = nullptr;
  currentAnimationIndex_ = -1;
  animations_.clear();
  animationAttempts_.clear();
  return true;
}

bool CQorinCharactor::releaseSkeletons() {
  // The poses point into the skeletons' data: unbind them first, so a new
  // skeleton that happens to land at the same address is bound afresh.
  for (SkeletonPose& pose : poses_) pose.setSkeleton(nullptr);
  for (int role = 0; role < kSkeletonRoleCount; ++role) {
    skeletons_[role].reset();
    skeletonPaths_[role].clear();
    kaoBone_[role] = -1;
  }
  return true;
}

bool CQorinCharactor::releaseModels() {
  for (int slot = 0; slot < kModelSlotCount; ++slot) {
    models_[slot].release();
    modelPaths_[slot].clear();
  }
  return true;
}

float CQorinCharactor::update(float time) {
  CQorinSkeleton* base = skeletons_[kRoleBase].get();
  // With no selected animation or no base skeleton, the time comes back unchanged and no pose is
  // touched.
  float wrapped = time;
  if (currentAnimation_ && base) {
    wrapped = currentAnimation_->wrapTime(currentAnimationIndex_, time);
    // The reference pose asked for: the clock still runs.
    const CQorinAnimation* animation = poseOptions_.referencePose ? nullptr : currentAnimation_;
    poseSkeleton(*base, animation, currentAnimationIndex_, time, animatedPose(kRoleBase));
  }
  // The face and hair skeletons hang from the body's head bone.
  for (int role : {kRoleFace, kRoleHair}) {
    if (!base || !skeletons_[role]) continue;
    // A negative head bone index (the name was not found) skips the attachment for that role.
    if (kaoBone_[kRoleBase] < 0 || kaoBone_[role] < 0) continue;
    const BoneTransform head = animatedPose(kRoleBase).getModelTransform(kaoBone_[kRoleBase]);
    // Writes the body's head transform in model space into the role's head bone as a local
    // transform, so the whole face or hair skeleton follows the body.
    animatedPose(role).setLocalTransform(kaoBone_[role], head);
  }
  return wrapped;
}

Matrix CQorinCharactor::skinning(const Matrix& reference, const Matrix& animated) {
  Matrix inverse;
  // A reference matrix that cannot be inverted gives back the animated matrix as it is.
  if (!matrixInverse(inverse, nullptr, reference)) return animated;
  Matrix out;
  matrixMultiply(out, inverse, animated);
  return out;
}

bool CQorinCharactor::roleMatrices(int role, uint32_t bone, Matrix& animated, Matrix& reference) {
  if (role < 0 || role >= kSkeletonRoleCount || !skeletons_[role]) return false;
  animated = toMatrix(animatedPose(role).getModelTransform(bone));
  reference = toMatrix(referencePose(role).getModelTransform(bone));
  return true;
}

bool CQorinCharactor::getJointMatrix(uint32_t slot, uint32_t bone, Matrix& out) {
  Matrix animated, reference;
  // The slot is ignored: every model is skinned against the base role.
  if (!roleMatrices(kRoleBase, bone, animated, reference)) return false;
  out = skinning(reference, animated);
  return true;
}

bool CQorinCharactor::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = defaultMaterialPath(name ? name : "");
  return true;
}

uint32_t CQorinCharactor::getStainId(uint32_t slot) { return 0; }

CQorinSkeleton* CQorinCharactor::getSkeleton(uint32_t slot) { return skeletons_[kRoleBase].get(); }

uint32_t CQorinCharactor::getSkeletonKey() { return 0; }

bool CQorinCharactor::applyAttributes() { return false; }

bool CQorinCharactor::addAnimation(const std::string& path) {
  // A load table pattern written into a path (".../emote/dance*.pap") is read
  // as it stands, like any other path: a game may hold a file of that name.
  // When it has none, the failure is not one worth a warning (the readers of
  // the attempts leave such paths out).
  auto animation = std::make_unique<CQorinAnimation>();
  animation->load(path);
  const bool loaded = animation->hasData();
  // Failed attempts are recorded too, with loaded false, but only loaded animations are kept.
  animationAttempts_.emplace_back(path, loaded);
  if (!loaded) return false;
  animations_.push_back(std::move(animation));
  return true;
}

bool CQorinCharactor::selectAnimation(const char* name) {
  char entryName[kAnimationNameBytes + 1];
  uint32_t extra[2];
  for (const auto& animation : animations_) {
    // Files are searched in load order and entries in index order, so the first matching name
    // wins. A failed info read ends the search in that file.
    for (uint32_t k = 0; k < animation->animationCount; ++k) {
      if (!animation->getAnimationInfo(static_cast<int32_t>(k), entryName, extra)) break;
      if (name && std::strcmp(entryName, name) == 0) {
        currentAnimation_ = animation.get();
        currentAnimationIndex_ = static_cast<int32_t>(k);
        return true;
      }
    }
  }
  // A null name or no match clears the selection, so update stops posing.
  currentAnimation_ = nullptr;
  currentAnimationIndex_ = -1;
  return false;
}

void CQorinCharactor::drawModels(uint32_t phase) {
  // Slots 13 and 14 exist but are never drawn.
  for (int slot = 0; slot <= 12; ++slot) models_[slot].draw(owner_, slot, phase);
}

void CQorinCharactor::computeBounds(BoundingBox& box) {
  // The start is ±10, not ±infinity: the camera never frames less than that.
  box = BoundingBox{};
  float* minimum = &box.minimum.x;
  float* maximum = &box.maximum.x;
  for (const CQorinModel& model : models_) {
    if (!model.hasData()) continue;
    float b[8];
    // b holds four minimum components followed by four maximum ones; the box grows per component.
    if (!model.getBoundingBox(0, b)) continue;
    for (int c = 0; c < 4; ++c) {
      if (b[c] < minimum[c]) minimum[c] = b[c];
      if (b[4 + c] > maximum[c]) maximum[c] = b[4 + c];
    }
  }
}

void CQorinCharactor::loadModelSlot(int slot, const std::string& path) {
  // A bad slot or an empty path leaves the slot's current model and path in place.
  if (slot < 0 || slot >= kModelSlotCount || path.empty()) return;
  modelPaths_[slot] = path;
  models_[slot].load(path);
  models_[slot].prepare();
}

void CQorinCharactor::loadSkeletonRole(int role, const std::string& path) {
  if (role < 0 || role >= kSkeletonRoleCount || path.empty()) return;
  auto skeleton = std::make_unique<CQorinSkeleton>();
  skeleton->load(path);
  skeletonPaths_[role] = path;
  // Both poses are bound before ownership moves: moving the unique_ptr keeps the object's address,
  // so the bindings stay valid, and the role's old skeleton is freed only afterwards.
  animatedPose(role).setSkeleton(skeleton->skeleton);
  referencePose(role).setSkeleton(skeleton->skeleton);
  kaoBone_[role] = skeleton->findBone(kFaceAttachBone);
  skeletons_[role] = std::move(skeleton);
}

bool CQorinCharactor::rebuildIfChanged(void* stored, const void* block, size_t length) {
  // Identical bytes return false and reload nothing. Otherwise the block is stored first, then
  // models, attributes, skeletons and animations are reloaded in that order.
  if (std::memcmp(stored, block, length) == 0) return false;
  std::memcpy(stored, block, length);
  ++rebuildCount_;
  loadModels();
  applyAttributes();
  loadSkeletons();
  loadAnimations();
  return true;
}

void CQorinCharactor::applyDecision(const AttributeDecision& decision) {
  for (int slot = 0; slot < kModelSlotCount; ++slot) {
    const SlotAttributes& rules = decision.slots[slot];
    if (rules.reset == SlotAttributes::Reset::None) continue;
    CQorinModel& m = models_[slot];
    // Every attribute is switched on and every shape off before the lists apply, so no hide from
    // an earlier decision survives.
    m.attributeMask = 0xFFFFFFFF;
    m.shapeMask = 0;
    if (rules.reset == SlotAttributes::Reset::All) m.visible = rules.visible;
    for (const char* name : rules.hidden) m.setAttribute(name, false);
    for (const char* name : rules.shapes) m.setShape(name, true);
  }
}

void CQorinCharactor::loadAnimationTable(int tableKind, int ownerId) {
  // Releasing first also clears the current selection, since it pointed into the old list.
  releaseAnimations();
  for (const std::string& path : listAnimationPaths(tableKind, ownerId, 1)) addAnimation(path);
}

// --- What the models call back -----------------------------------------------

int CQorinCharactor::Owner::findJoint(int slot, const char* boneName) {
  CQorinSkeleton* skeleton = c_.getSkeleton(static_cast<uint32_t>(slot));
  // A missing skeleton or a null name gives -1.
  return skeleton && boneName ? skeleton->findBone(boneName) : -1;
}

void CQorinCharactor::Owner::getJointMatrix(int slot, int bone, Matrix& out) {
  // A negative bone leaves out unchanged.
  if (bone < 0) return;
  c_.getJointMatrix(static_cast<uint32_t>(slot), static_cast<uint32_t>(bone), out);
}

void CQorinCharactor::Owner::resolveMaterialPath(std::string& path, int slot, const char* fileName) {
  std::string resolved;
  c_.resolveMaterialPath(resolved, static_cast<uint32_t>(slot), path.c_str());
  path = std::move(resolved);
}

int CQorinCharactor::Owner::getStainId(int slot) { return static_cast<int>(c_.getStainId(static_cast<uint32_t>(slot))); }

}  // namespace qorin
