#pragma once
// Dear ImGui drawing of the dialogs' controls. Each turns what the user did
// into the value the dialog's logic is told, and shows the state the logic
// keeps; none of them changes that state itself.
#include <string>

#include "ui/ChoiceList.h"
#include "ui/DialogControls.h"

namespace qorin::ui {

// A drop-down list: the selection as its face; opened, a text filter above
// the items, of which only those in view are drawn. Returns the index chosen
// this frame, or -1.
int drawChoiceCombo(const char* label, int id, ChoiceList& list, float width = -1.0f);

// An edit box showing controls.text(id). Returns true with the new text in
// typed when the user changed it.
bool drawEditBox(const char* label, int id, const DialogControls& controls, std::string& typed, float width = 64.0f,
                 bool readOnly = false);

// A check box showing controls.checked(id). Returns true with the new state
// when the user clicked it.
bool drawCheckBox(const char* label, int id, const DialogControls& controls, bool& checked);

}  // namespace qorin::ui
