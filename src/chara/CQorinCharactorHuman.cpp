/*
 * Implements the playable-race character: each of the five skeleton roles and every model slot is
 * loaded from paths built from the stored parameter block. getJointMatrix picks the role by slot
 * (face and hair slots use their own skeletons, all others the base). For a piece whose model race
 * differs from the race code, it corrects the reference matrix with a per-bone deformer result
 * cached in corrections_, which loadSkeletons empties. applyAttributes keeps the combined
 * equipment flags for later queries.
 */
#include "chara/CQorinCharactorHuman.h"

#include "chara/AttributeRules.h"
#include "chara/PapLoadTable.h"
#include "platform/math/D3DXMath.h"

namespace qorin {
namespace {

// The role whose skeleton drives a model slot.
int roleOfSlot(uint32_t slot) {
  if (slot == kSlotFace) return kRoleFace;
  if (slot == kSlotHair) return kRoleHair;
  return kRoleBase;
}

}  // namespace

CQorinCharactorHuman::CQorinCharactorHuman() { kind_ = kKindHuman; }

bool CQorinCharactorHuman::setParameters(const HumanParams& block) {
  // An unchanged block returns at once; after a rebuild the three dances are added in
  // kDanceAnimations order, each looked up in the human table by race code.
  if (!rebuildIfChanged(&params_, &block, sizeof(HumanParams))) return false;
  for (const char* name : kDanceAnimations)
    addAnimation(findAnimationPath(kPapHuman, params_.raceCode, 1, "bt_common", name));
  return true;
}

bool CQorinCharactorHuman::loadAnimations() {
  loadAnimationTable(kPapHuman, params_.raceCode);
  return true;
}

bool CQorinCharactorHuman::loadSkeletons() {
  releaseSkeletons();
  // Cached corrections are keyed by bone index, which a reloaded skeleton may number differently,
  // so they are dropped here.
  corrections_.clear();
  for (int role = 0; role < kSkeletonRoleCount; ++role) loadSkeletonRole(role, humanSkeletonPath(params_, role));
  return true;
}

bool CQorinCharactorHuman::loadModels() {
  releaseModels();
  for (int slot = 0; slot < kModelSlotCount; ++slot) loadModelSlot(slot, humanModelPath(params_, slot));
  return true;
}

bool CQorinCharactorHuman::getJointMatrix(uint32_t slot, uint32_t bone, Matrix& out) {
  const int role = roleOfSlot(slot);
  Matrix animated, reference;
  if (!roleMatrices(role, bone, animated, reference)) return false;
  // Equipment made for another race is bent to this race's body: the
  // reference matrix takes the deformer's correction.
  if (slot < kHumanVariantSlots && params_.modelRace[slot] != params_.raceCode && !poseOptions_.noDeformation) {
    const Correction& c = correction(params_.modelRace[slot], role, bone);
    if (c.apply) {
      Matrix corrected;
      matrixMultiply(corrected, reference, c.matrix);
      reference = corrected;
    }
  }
  out = skinning(reference, animated);
  return true;
}

const CQorinCharactorHuman::Correction& CQorinCharactorHuman::correction(int modelRace, int role, uint32_t bone) {
  // Packs the model race (low 16 bits) at bit 40, the role at bit 32 and the bone below: race 101,
  // role 1, bone 5 gives (101<<40)|(1<<32)|5.
  const uint64_t key = (uint64_t(uint16_t(modelRace)) << 40) | (uint64_t(role) << 32) | bone;
  // A new entry starts with apply false and stays cached, so a singular deformer is also searched
  // only once.
  auto [it, added] = corrections_.try_emplace(key);
  if (!added) return it->second;
  const hkaSkeleton* s = skeleton(role) ? skeleton(role)->skeleton : nullptr;
  const std::string_view boneName = s && bone < s->bones.size() ? std::string_view(s->bones[bone].name) : "";
  Matrix d, inverse;
  deformerMatrix(modelRace, params_.raceCode, boneName, d);
  // The translation row is cleared so only the deformer's 3x3 part is inverted and the correction
  // adds no translation.
  d.m[3][0] = d.m[3][1] = d.m[3][2] = 0.0f;
  d.m[3][3] = 1.0f;
  // A singular deformer (a damaged table) bends nothing.
  if (matrixInverse(inverse, nullptr, d)) {
    it->second.apply = true;
    matrixTranspose(it->second.matrix, inverse);
  }
  return it->second;
}

bool CQorinCharactorHuman::resolveMaterialPath(std::string& out, uint32_t slot, const char* name) {
  out = humanMaterialPath(params_, static_cast<int>(slot), name ? name : "");
  return true;
}

uint32_t CQorinCharactorHuman::getStainId(uint32_t slot) {
  return slot < kHumanEquipmentSlots ? params_.equipment[slot].stain : 0;
}

CQorinSkeleton* CQorinCharactorHuman::getSkeleton(uint32_t slot) { return skeleton(roleOfSlot(slot)); }

uint32_t CQorinCharactorHuman::getSkeletonKey() { return params_.raceCode; }

bool CQorinCharactorHuman::applyAttributes() {
  const AttributeDecision decision = humanAttributes(params_);
  applyDecision(decision);
  eqpFlags_ = decision.eqpFlags;
  return false;
}

}  // namespace qorin
