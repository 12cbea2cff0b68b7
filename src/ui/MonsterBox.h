#pragma once
// "monsterBox" ("Monster"): the numbers of the monster block.
#include "ui/InspectionDialog.h"

namespace qorin::ui {

class MonsterBox : public InspectionDialog {
 public:
  MonsterBox();
};

}  // namespace qorin::ui
