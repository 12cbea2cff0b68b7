/*
 * Shows the monster block's numbers with editable true, so its fields take typed numbers back into
 * the block.
 */
#include "ui/MonsterBox.h"

#include "ui/CharacterChoice.h"

namespace qorin::ui {

MonsterBox::MonsterBox() : InspectionDialog("monsterBox", "Monster", monsterInspection(monsterBlock()), true) {}

}  // namespace qorin::ui
