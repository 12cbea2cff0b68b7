/*
 * Builds the weapon dialog as an inspection of the shared weapon block.
 */
#include "ui/WeaponBox.h"

#include "ui/CharacterChoice.h"

namespace qorin::ui {

WeaponBox::WeaponBox() : InspectionDialog("weaponBox", "Weapon", weaponInspection(weaponBlock()), true) {}

}  // namespace qorin::ui
