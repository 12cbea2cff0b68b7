#pragma once
// "PcWeaponBox" ("Weapon"): one weapon shown as the weapon character.
#include "ui/ModelessDialog.h"
#include "ui/WeaponPick.h"

namespace qorin::ui {

class PcWeaponBox : public ModelessDialog {
 public:
  PcWeaponBox();
  WeaponPick& pick() { return pick_; }
  void onCommand(int command) override;

 protected:
  void drawContents() override;

 private:
  WeaponPick pick_;
};

}  // namespace qorin::ui
