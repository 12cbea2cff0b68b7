/*
 * Serves monsters and weapons through one class: every path, the animation table and the skeleton
 * key come from the BodyKind the subclass passes in, applied to the stored block's family and body
 * ids. The loads read params_, so they use whatever block setParameters last stored (all zeros
 * before the first).
 */
#include "chara/CQorinCharactorBody.h"

#include "chara/AttributeRules.h"

namespace qorin {

CQorinCharactorBody::CQorinCharactorBody(const BodyKind& kind) : body_(kind) { kind_ = kind.kind; }

bool CQorinCharactorBody::setParameters(const MonsterParams& block) {
  return rebuildIfChanged(&params_, &block, sizeof(MonsterParams));
}

bool CQorinCharactorBody::loadAnimations() {
  loadAnimationTable(body_.animationTable, params_.modelId);
  return true;
}

bool CQorinCharactorBody::loadSkeletons() {
  releaseSkeletons();
  loadSkeletonRole(kRoleBase, body_.skeletonPath(params_.modelId));
  return true;
}

bool CQorinCharactorBody::loadModels() {
  releaseModels();
  loadModelSlot(0, body_.modelPath(params_));
  return true;
}

// A null name is passed on as an empty view, so the path builder always gets a valid name.
bool CQorinCharactorBody::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = body_.materialPath(params_, name ? name : "");
  return true;
}

// One model, one dye, whatever the slot.
uint32_t CQorinCharactorBody::getStainId(uint32_t slot) { return params_.stain; }

uint32_t CQorinCharactorBody::getSkeletonKey() { return body_.skeletonKeyBase + params_.modelId; }

bool CQorinCharactorBody::applyAttributes() {
  applyDecision(bodyModelAttributes(params_));
  return false;
}

}  // namespace qorin
