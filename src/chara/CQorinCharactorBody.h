#pragma once
// What monsters and weapons shown on their own have in common: one body
// model of a numbered family, with one variant and one dye, read through the
// 14-byte block. The kinds differ only in their paths, their animation table
// and their skeleton keys.
#include <string>
#include <string_view>

#include "chara/CQorinCharactor.h"
#include "chara/HumanParams.h"

namespace qorin {

struct BodyKind {
  int kind;                  // kKindMonster or kKindWeapon
  int animationTable;        // the animation load table's kind
  uint32_t skeletonKeyBase;  // the skeleton key is this plus the family id
  std::string (*skeletonPath)(int familyId);
  std::string (*modelPath)(const MonsterParams& block);
  std::string (*materialPath)(const MonsterParams& block, std::string_view name);
};

class CQorinCharactorBody : public CQorinCharactor {
 public:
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

 protected:
  explicit CQorinCharactorBody(const BodyKind& kind);

 private:
  const BodyKind& body_;
  MonsterParams params_{};
};

}  // namespace qorin
