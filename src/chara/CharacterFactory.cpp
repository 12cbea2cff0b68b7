/*
 * Maps a character kind to a new, empty character of the matching class, owned by the returned
 * pointer; kKindNone and any value outside 1 to 4 give null.
 */
#include "chara/CharacterFactory.h"

#include "chara/CQorinCharactorDemihuman.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/CQorinCharactorWeapon.h"

namespace qorin {

std::unique_ptr<CQorinCharactor> createCharacter(int kind) {
  switch (kind) {
    case kKindHuman:
      return std::make_unique<CQorinCharactorHuman>();
    case kKindDemihuman:
      return std::make_unique<CQorinCharactorDemihuman>();
    case kKindMonster:
      return std::make_unique<CQorinCharactorMonster>();
    case kKindWeapon:
      return std::make_unique<CQorinCharactorWeapon>();
    default:
      return nullptr;
  }
}

}  // namespace qorin
