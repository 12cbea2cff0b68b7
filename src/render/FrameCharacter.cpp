#include "render/FrameCharacter.h"

#include "chara/CQorinCharactorDemihuman.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/CQorinCharactorWeapon.h"
#include "chara/CharaPaths.h"
#include "chara/HumanIds.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "render/SceneConstants.h"
#include "ui/CharacterChoice.h"

namespace qorin {

void passParameters(CQorinCharactor& character, FrameTexture& decal) {
  switch (character.kind()) {
    case kKindHuman: {
      HumanParams& block = ui::humanBlock();
      deriveHumanIds(block);
      SceneConstantBlocks& scene = sceneConstants();
      charamakeColours(block, scene.customize, scene.decalColor[0]);
      static_cast<CQorinCharactorHuman&>(character).setParameters(block);
      decal.load(faceDecalPath(block));
      break;
    }
    case kKindDemihuman:
      lookupDemihumanVariants(ui::demihumanBlock());
      static_cast<CQorinCharactorDemihuman&>(character).setParameters(ui::demihumanBlock());
      break;
    case kKindMonster:
      lookupMonsterVariant(ui::monsterBlock());
      static_cast<CQorinCharactorMonster&>(character).setParameters(ui::monsterBlock());
      break;
    case kKindWeapon:
      lookupWeaponVariant(ui::weaponBlock());
      static_cast<CQorinCharactorWeapon&>(character).setParameters(ui::weaponBlock());
      break;
    default:
      break;
  }
}

}  // namespace qorin
