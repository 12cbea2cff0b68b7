#pragma once
// "weaponBox" ("Weapon"): the numbers of the weapon block.
#include "ui/InspectionDialog.h"

namespace qorin::ui {

class WeaponBox : public InspectionDialog {
 public:
  WeaponBox();
};

}  // namespace qorin::ui
