#pragma once
// A weapon shown on its own: one body model of a numbered weapon family, with
// one variant. Some weapon families share variant files and materials with
// the family 50 numbers below.
#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"

namespace qorin {

class CQorinCharactorWeapon : public CQorinCharactor {
 public:
  CQorinCharactorWeapon();

  // Compares the 14 bytes of the block; on a change rebuilds.
  bool setParameters(const MonsterParams& block);
  const MonsterParams& parameters() const { return params_; }

  bool loadAnimations() override;
  bool loadSkeletons() override;
  bool loadModels() override;
  bool resolveMaterialPath(std::string& out, uint32_t slot, const char* name) override;
  uint32_t getStainId(uint32_t slot) override;
  uint32_t getSkeletonKey() override;
  bool applyAttributes() override;

 private:
  MonsterParams params_{};
};

}  // namespace qorin
