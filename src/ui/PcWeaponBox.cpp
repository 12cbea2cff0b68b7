/*
 * Draws the weapon dialog: three choice combos and an other-hand check box. Each routes a user
 * choice into its WeaponPick, which fills the shared weapon block.
 */
#include "ui/PcWeaponBox.h"

#include <imgui.h>

#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

PcWeaponBox::PcWeaponBox() : ModelessDialog("PcWeaponBox", "Weapon") {
  // After every weapon block change, the WeaponBox dialog gets a refresh command so its numbers
  // follow.
  pick_.setChangedHandler([] { sendDialogCommand(DialogId::WeaponBox, kRefreshCommand); });
  pick_.create(&weaponBlock(), &itemCatalogue());
}

void PcWeaponBox::onCommand(int command) {
  if (command == kWeaponCommandFill) pick_.fillWeapons();
  if (command == kWeaponCommandApply) pick_.applyWeapon();
}

void PcWeaponBox::drawContents() {
  int chosen = drawChoiceCombo("Weapon-type", kWeaponCategoryList, *pick_.findList(kWeaponCategoryList));
  if (chosen >= 0) pick_.categorySelected(chosen);
  chosen = drawChoiceCombo("Weapon", kWeaponList, *pick_.findList(kWeaponList));
  if (chosen >= 0) pick_.weaponSelected(chosen);
  chosen = drawChoiceCombo("Staining", kWeaponStainList, *pick_.findList(kWeaponStainList));
  if (chosen >= 0) pick_.stainSelected(chosen);
  bool otherHand = pick_.otherHand();
  // The check is greyed out while the chosen weapon has no second model.
  ImGui::BeginDisabled(!pick_.otherHandEnabled());
  if (ImGui::Checkbox("other hand##400", &otherHand)) pick_.otherHandClicked(otherHand);
  ImGui::EndDisabled();
}

}  // namespace qorin::ui
