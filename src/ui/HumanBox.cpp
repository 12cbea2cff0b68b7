/*
 * Shows the human block's numbers read only: the dialog is made with editable false, so no field
 * takes typed text.
 */
#include "ui/HumanBox.h"

#include "ui/CharacterChoice.h"

namespace qorin::ui {

HumanBox::HumanBox() : InspectionDialog("humanBox", "Human", humanInspection(humanBlock()), false) {}

}  // namespace qorin::ui
