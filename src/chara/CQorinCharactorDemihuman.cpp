/*
 * Implements the demihuman: one base skeleton and five equipment model slots, all keyed by the
 * demihuman id in the stored block, with per-slot set ids, dyes and material versions.
 * setParameters stores a changed block and rebuilds; the loads then read params_, so they use the
 * last stored block.
 */
#include "chara/CQorinCharactorDemihuman.h"

#include "chara/AttributeRules.h"
#include "chara/PapLoadTable.h"

namespace qorin {

CQorinCharactorDemihuman::CQorinCharactorDemihuman() { kind_ = kKindDemihuman; }

bool CQorinCharactorDemihuman::setParameters(const DemihumanParams& block) {
  return rebuildIfChanged(&params_, &block, sizeof(DemihumanParams));
}

bool CQorinCharactorDemihuman::loadAnimations() {
  loadAnimationTable(kPapDemihuman, params_.demihumanId);
  return true;
}

bool CQorinCharactorDemihuman::loadSkeletons() {
  releaseSkeletons();
  loadSkeletonRole(kRoleBase, demihumanSkeletonPath(params_.demihumanId));
  return true;
}

bool CQorinCharactorDemihuman::loadModels() {
  releaseModels();
  // Every piece is tried, set id 0 included.
  for (int slot = 0; slot < 5; ++slot) loadModelSlot(slot, demihumanModelPath(params_, slot));
  return true;
}

bool CQorinCharactorDemihuman::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = demihumanMaterialPath(params_, static_cast<int>(slot), name ? name : "");
  return true;
}

// Slots past the fifth have no piece and report dye 0.
uint32_t CQorinCharactorDemihuman::getStainId(uint32_t slot) { return slot < 5 ? params_.equipment[slot].stain : 0; }

// Id 5 gives key 0x10005; the 0x10000 base keeps these apart from the weapon (0x20000) and monster
// (0x30000) keys while ids stay below 0x10000.
uint32_t CQorinCharactorDemihuman::getSkeletonKey() { return 0x10000u + params_.demihumanId; }

bool CQorinCharactorDemihuman::applyAttributes() {
  applyDecision(demihumanAttributes(params_));
  return false;
}

}  // namespace qorin
