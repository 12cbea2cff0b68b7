/*
 * Fills the shared body class with the monster table: monster animations, skeleton keys 0x30000
 * plus the family id, and the monster path builders.
 */
#include "chara/CQorinCharactorMonster.h"

#include "chara/CharaPaths.h"
#include "chara/PapLoadTable.h"

namespace qorin {

namespace {

const BodyKind kMonsterBody = {kKindMonster, kPapMonster, 0x30000u, monsterSkeletonPath, monsterModelPath, monsterMaterialPath};

}  // namespace

CQorinCharactorMonster::CQorinCharactorMonster() : CQorinCharactorBody(kMonsterBody) {}

}  // namespace qorin
