/*
 * Wraps one KindInspection in a modeless dialog: showing it or the refresh command re-reads the
 * block, and each frame draws one edit box per field and one text line per line from the
 * inspection's controls. Typed text goes back to the inspection only for fields it may set.
 */
#include "ui/InspectionDialog.h"

#include <imgui.h>

#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

InspectionDialog::InspectionDialog(std::string name, std::string title, KindInspection inspection, bool editable)
    : ModelessDialog(std::move(name), std::move(title)), inspection_(std::move(inspection)), editable_(editable) {}

// onCommand does not check visibility, so a hidden dialog still refreshes on this command.
void InspectionDialog::onCommand(int command) {
  if (command == kRefreshCommand) inspection_.refresh();
}

void InspectionDialog::onShow() { inspection_.refresh(); }

void InspectionDialog::drawContents() {
  const DialogControls& c = inspection_.controls();
  std::string typed;
  for (const InspectField& f : inspection_.fields()) {
    // A box takes text only when the dialog is editable and the field has a setter; any other box
    // is drawn read-only.
    bool editable = editable_ && static_cast<bool>(f.set);
    if (drawEditBox(f.label.c_str(), f.id, c, typed, 72.0f, !editable) && editable) inspection_.editChanged(f.id, typed);
  }
  for (const InspectLine& l : inspection_.lines()) ImGui::TextUnformatted(c.text(l.id).c_str());
}

}  // namespace qorin::ui
