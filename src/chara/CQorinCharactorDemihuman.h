#pragma once
// A demihuman: a creature with its own skeleton that wears up to five
// equipment pieces made for it (head, body, hands, legs, feet).
#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"

namespace qorin {

class CQorinCharactorDemihuman : public CQorinCharactor {
 public:
  CQorinCharactorDemihuman();

  // Compares the 52 bytes of the block; on a change rebuilds.
  bool setParameters(const DemihumanParams& block);
  const DemihumanParams& parameters() const { return params_; }

  bool loadAnimations() override;
  bool loadSkeletons() override;
  bool loadModels() override;
  bool resolveMaterialPath(std::string& out, uint32_t slot, const char* name) override;
  uint32_t getStainId(uint32_t slot) override;
  uint32_t getSkeletonKey() override;
  bool applyAttributes() override;

 private:
  DemihumanParams params_{};
};

}  // namespace qorin
