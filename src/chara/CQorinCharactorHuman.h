#pragma once
// The playable-race character: five equipment pieces, five accessories, hair,
// face and tail, on a base skeleton with optional face, hair, head-extra and
// body-extra skeletons. Equipment made for another race is borrowed and bent
// to this race's body when drawn.
#include <unordered_map>

#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"
#include "chara/RaceTables.h"

namespace qorin {

class CQorinCharactorHuman : public CQorinCharactor {
 public:
  CQorinCharactorHuman();

  // Compares all 212 bytes; on a change rebuilds and adds the three dance
  // animations. Returns whether it rebuilt.
  bool setParameters(const HumanParams& block);
  const HumanParams& parameters() const { return params_; }
  // What the worn pieces cover, as the last attribute pass combined it.
  const EqpFlags& eqpFlags() const { return eqpFlags_; }

  bool loadAnimations() override;
  bool loadSkeletons() override;
  bool loadModels() override;
  bool getJointMatrix(uint32_t slot, uint32_t bone, Matrix& out) override;
  bool resolveMaterialPath(std::string& out, uint32_t slot, const char* name) override;
  uint32_t getStainId(uint32_t slot) override;
  CQorinSkeleton* getSkeleton(uint32_t slot) override;
  uint32_t getSkeletonKey() override;
  bool applyAttributes() override;

  // The animation names the human loads beyond its table, in load order.
  static constexpr const char* kDanceAnimations[3] = {"emote/dance05_loop", "emote/dance01_loop",
                                                      "emote/dance_pellimar_loop"};

 private:
  // The correction a borrowed piece's reference matrix takes for a bone:
  // transpose(inverse(deformer)), or nothing for a singular deformer. Kept
  // per (model race, role, bone) until the skeletons are reloaded, since the
  // deformer search by bone name is the frame's most costly step.
  struct Correction {
    bool apply = false;
    Matrix matrix;
  };
  const Correction& correction(int modelRace, int role, uint32_t bone);

  HumanParams params_{};
  EqpFlags eqpFlags_{};
  std::unordered_map<uint64_t, Correction> corrections_;
};

}  // namespace qorin
