#include "chara/CQorinCharactorWeapon.h"

#include "chara/AttributeRules.h"
#include "chara/PapLoadTable.h"

namespace qorin {

CQorinCharactorWeapon::CQorinCharactorWeapon() { kind_ = kKindWeapon; }

bool CQorinCharactorWeapon::setParameters(const MonsterParams& block) {
  return rebuildIfChanged(&params_, &block, sizeof(MonsterParams));
}

bool CQorinCharactorWeapon::loadAnimations() {
  loadAnimationTable(kPapWeapon, params_.modelId);
  return true;
}

bool CQorinCharactorWeapon::loadSkeletons() {
  releaseSkeletons();
  loadSkeletonRole(kRoleBase, weaponSkeletonPath(params_.modelId));
  return true;
}

bool CQorinCharactorWeapon::loadModels() {
  releaseModels();
  loadModelSlot(0, weaponModelPath(params_));
  return true;
}

bool CQorinCharactorWeapon::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = weaponMaterialPath(params_, name ? name : "");
  return true;
}

// One model, one dye, whatever the slot.
uint32_t CQorinCharactorWeapon::getStainId(uint32_t slot) { return params_.stain; }

uint32_t CQorinCharactorWeapon::getSkeletonKey() { return 0x20000u + params_.modelId; }

bool CQorinCharactorWeapon::applyAttributes() {
  applyDecision(bodyModelAttributes(params_));
  return false;
}

}  // namespace qorin
