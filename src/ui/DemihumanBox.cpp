/*
 * Builds the DemiHuman dialog as an inspection of the demihuman block in the shared character
 * choice.
 */
#include "ui/DemihumanBox.h"

#include "ui/CharacterChoice.h"

namespace qorin::ui {

DemihumanBox::DemihumanBox() : InspectionDialog("demihumanBox", "DemiHuman", demihumanInspection(demihumanBlock()), false) {}

}  // namespace qorin::ui
