#include "chara/CQorinCharactorMonster.h"

#include "chara/AttributeRules.h"
#include "chara/PapLoadTable.h"

namespace qorin {

CQorinCharactorMonster::CQorinCharactorMonster() { kind_ = kKindMonster; }

bool CQorinCharactorMonster::setParameters(const MonsterParams& block) {
  return rebuildIfChanged(&params_, &block, sizeof(MonsterParams));
}

bool CQorinCharactorMonster::loadAnimations() {
  loadAnimationTable(kPapMonster, params_.modelId);
  return true;
}

bool CQorinCharactorMonster::loadSkeletons() {
  releaseSkeletons();
  loadSkeletonRole(kRoleBase, monsterSkeletonPath(params_.modelId));
  return true;
}

bool CQorinCharactorMonster::loadModels() {
  releaseModels();
  loadModelSlot(0, monsterModelPath(params_));
  return true;
}

bool CQorinCharactorMonster::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = monsterMaterialPath(params_, name ? name : "");
  return true;
}

// One model, one dye, whatever the slot.
uint32_t CQorinCharactorMonster::getStainId(uint32_t slot) { return params_.stain; }

uint32_t CQorinCharactorMonster::getSkeletonKey() { return 0x30000u + params_.modelId; }

bool CQorinCharactorMonster::applyAttributes() {
  applyDecision(bodyModelAttributes(params_));
  return false;
}

}  // namespace qorin
