#pragma once
// A monster: one body model of a numbered monster family, with one variant.
#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"

namespace qorin {

class CQorinCharactorMonster : public CQorinCharactor {
 public:
  CQorinCharactorMonster();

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
