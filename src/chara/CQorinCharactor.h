#pragma once
// The character the viewer shows: up to fifteen model slots, up to five
// skeletons with a pose pair each, and the animation files loaded for it, one
// entry of which is current. Four kinds derive from it and supply their paths
// and rules (human, demihuman, monster, weapon).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "anim/SkeletonPose.h"
#include "chara/AttributeRules.h"
#include "chara/CharaPaths.h"
#include "chara/CharacterKind.h"
#include "platform/math/MathTypes.h"
#include "resource/CQorinModel.h"
#include "resource/ModelOwner.h"

namespace qorin {

// How the frame wants the character posed; the viewer holds a key for each
// (Right Shift shows the reference pose, Left Shift turns the race deformer
// off), the headless commands pose normally.
struct PoseOptions {
  bool referencePose = false;  // pose at rest while the clock still runs
  bool noDeformation = false;  // equipment of another race keeps its own shape
};

// The box the camera frames: minimum then maximum, four floats each.
struct BoundingBox {
  Vector4 minimum{10, 10, 10, 1};
  Vector4 maximum{-10, -10, -10, 1};
};

class CQorinCharactor {
 public:
  CQorinCharactor();
  virtual ~CQorinCharactor();
  CQorinCharactor(const CQorinCharactor&) = delete;
  CQorinCharactor& operator=(const CQorinCharactor&) = delete;

  // The thirteen operations each kind may supply, in their fixed order.
  virtual bool loadAnimations() = 0;
  virtual bool loadSkeletons() = 0;
  virtual bool loadModels();
  virtual bool releaseAnimations();
  virtual bool releaseSkeletons();
  virtual bool releaseModels();
  // Poses the skeletons for time seconds of the current animation; returns
  // the time wrapped into the animation (time itself when nothing plays).
  virtual float update(float time);
  virtual bool getJointMatrix(uint32_t slot, uint32_t bone, Matrix& out);
  // out receives the game path of a material name the model of slot stores.
  virtual bool resolveMaterialPath(std::string& out, uint32_t slot, const char* name);
  virtual uint32_t getStainId(uint32_t slot);
  virtual CQorinSkeleton* getSkeleton(uint32_t slot);
  virtual uint32_t getSkeletonKey();
  virtual bool applyAttributes();

  // Loads an animation file and keeps it when bytes came back.
  bool addAnimation(const std::string& path);
  // Makes the first entry called name (in load order) current.
  bool selectAnimation(const char* name);
  void drawModels(uint32_t phase);
  void computeBounds(BoundingBox& box);

  int32_t kind() const { return kind_; }
  // Set by the frame before update and draw.
  void setPoseOptions(const PoseOptions& options) { poseOptions_ = options; }
  const PoseOptions& poseOptions() const { return poseOptions_; }
  CQorinModel& model(int slot) { return models_[slot]; }
  CQorinSkeleton* skeleton(int role) const { return skeletons_[role].get(); }
  const std::string& skeletonPath(int role) const { return skeletonPaths_[role]; }
  SkeletonPose& animatedPose(int role) { return poses_[2 * role]; }
  SkeletonPose& referencePose(int role) { return poses_[2 * role + 1]; }
  const std::vector<std::unique_ptr<CQorinAnimation>>& animations() const { return animations_; }
  CQorinAnimation* currentAnimation() const { return currentAnimation_; }
  int32_t currentAnimationIndex() const { return currentAnimationIndex_; }
  // Every path addAnimation was given since the animations were last
  // released, with whether it loaded.
  const std::vector<std::pair<std::string, bool>>& animationAttempts() const { return animationAttempts_; }
  // The path each model slot was loaded from (empty when none).
  const std::string& modelPath(int slot) const { return modelPaths_[slot]; }
  // How many times the character rebuilt from a changed block.
  uint32_t rebuildCount() const { return rebuildCount_; }
  // What the models call back while they draw.
  ModelOwner& modelOwner() { return owner_; }

 protected:
  // Loads path into a model slot (remembering the path) and lays it out.
  void loadModelSlot(int slot, const std::string& path);
  // Creates the skeleton of a role from path and binds its pose pair.
  void loadSkeletonRole(int role, const std::string& path);
  // Compares a block with the stored one; on a difference copies it in and
  // rebuilds. Returns whether it rebuilt.
  bool rebuildIfChanged(void* stored, const void* block, size_t length);
  // The matrices of a role's animated and reference model transforms.
  bool roleMatrices(int role, uint32_t bone, Matrix& animated, Matrix& reference);
  // Hands the rules' decision for each slot to its model.
  void applyDecision(const AttributeDecision& decision);
  // releaseAnimations, then every file the load table lists for the owner
  // (set 1), in table order.
  void loadAnimationTable(int tableKind, int ownerId);
  // The skinning matrix of a bone from a role's pose pair, with an optional
  // correction of the reference matrix (row-vector convention).
  static Matrix skinning(const Matrix& reference, const Matrix& animated);

  int32_t kind_ = kKindNone;
  PoseOptions poseOptions_;

 private:
  class Owner : public ModelOwner {
   public:
    explicit Owner(CQorinCharactor& c) : c_(c) {}
    int findJoint(int slot, const char* boneName) override;
    void getJointMatrix(int slot, int bone, Matrix& out) override;
    void resolveMaterialPath(std::string& path, int slot, const char* fileName) override;
    int getStainId(int slot) override;

   private:
    CQorinCharactor& c_;
  };

  std::array<SkeletonPose, 2 * kSkeletonRoleCount> poses_;
  std::array<std::unique_ptr<CQorinSkeleton>, kSkeletonRoleCount> skeletons_;
  std::array<std::string, kSkeletonRoleCount> skeletonPaths_;
  std::vector<std::unique_ptr<CQorinAnimation>> animations_;
  CQorinAnimation* currentAnimation_ = nullptr;
  int32_t currentAnimationIndex_ = -1;
  std::array<CQorinModel, kModelSlotCount> models_;
  std::array<std::string, kModelSlotCount> modelPaths_;
  std::vector<std::pair<std::string, bool>> animationAttempts_;
  // The index of "j_kao" in each role's skeleton (-1 when none), found once
  // per load since the attachments need it every frame.
  std::array<int32_t, kSkeletonRoleCount> kaoBone_{-1, -1, -1, -1, -1};
  uint32_t rebuildCount_ = 0;
  Owner owner_{*this};
};

}  // namespace qorin
