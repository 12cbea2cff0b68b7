/*
 * Hands a character the parameter block for its kind from the user's choice, after filling in the
 * derived ids, colours or variant entries that setParameters reads. Humans also get their face
 * decal path set and the decal texture loaded into the frame resources.
 */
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

namespace qorin {

void passParameters(CQorinCharactor& character, CharacterChoice& choice, FrameResources& resources) {
  switch (character.kind()) {
    case kKindHuman: {
      // The block is changed in place, so the derived ids stay in the choice after the call.
      HumanParams& block = choice.human;
      // The ids are derived before the colours and setParameters, which both read them.
      deriveHumanIds(block);
      SceneConstantBlocks& scene = sceneConstants();
      charamakeColours(block, scene.customize, scene.decalColor[0]);
      // The cast relies on kind() matching the concrete class.
      static_cast<CQorinCharactorHuman&>(character).setParameters(block);
      assignFaceDecalPath(block, resources.faceDecalPath);
      // The path is built into resources first, and the texture is then loaded from it.
      resources.loadTexture(resources.faceDecal, resources.faceDecalPath.c_str());
      break;
    }
    case kKindDemihuman:
      lookupDemihumanVariants(choice.demihuman);
      static_cast<CQorinCharactorDemihuman&>(character).setParameters(choice.demihuman);
      break;
    case kKindMonster:
      lookupMonsterVariant(choice.monster);
      static_cast<CQorinCharactorMonster&>(character).setParameters(choice.monster);
      break;
    case kKindWeapon:
      lookupWeaponVariant(choice.weapon);
      static_cast<CQorinCharactorWeapon&>(character).setParameters(choice.weapon);
      break;
    // Any other kind gets no parameters.
    default:
      break;
  }
}

}  // namespace qorin
