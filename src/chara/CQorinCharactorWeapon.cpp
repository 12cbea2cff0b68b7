/*
 * Fills the shared body class with the weapon table: weapon animations, skeleton keys 0x20000 plus
 * the family id, and the weapon path builders.
 */
#include "chara/CQorinCharactorWeapon.h"

#include "chara/CharaPaths.h"
#include "chara/PapLoadTable.h"

namespace qorin {

namespace {

const BodyKind kWeaponBody = {kKindWeapon, kPapWeapon, 0x20000u, weaponSkeletonPath, weaponModelPath, weaponMaterialPath};

}  // namespace

CQorinCharactorWeapon::CQorinCharactorWeapon() : CQorinCharactorBody(kWeaponBody) {}

}  // namespace qorin
