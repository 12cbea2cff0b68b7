#pragma once
// Dear ImGui drawing of the dialogs' controls. Each turns what the user did
// into the value the dialog's logic is told, and shows the state the logic
// keeps; none of them changes that state itself.
#include <string>

#include "ui/ChoiceList.h"
#include "ui/DialogControls.h"

namespace qorin::ui {

// How a drop-down list shows itself beyond its items.
struct ComboLook {
  // The face while nothing is selected (or the selection is not shown).
  const char* emptyFace = "";
  // False: the selection no longer matches what is drawn; the face is emptyFace.
  bool showSelection = true;
  // The tooltip of a disabled list, or of an enabled one that changes
  // nothing visible (why).
  const char* why = nullptr;
};

// A drop-down list: the selection as its face; opened, a text filter above
// the items, of which only those in view are drawn. Enter in the filter takes
// the one item left; a filter that leaves none says so. Returns the index
// chosen this frame, or -1.
int drawChoiceCombo(const char* label, int id, ChoiceList& list, float width = -1.0f, const ComboLook& look = {});

// An edit box showing controls.text(id). Returns true with the new text in
// typed when the user changed it.
bool drawEditBox(const char* label, int id, const DialogControls& controls, std::string& typed, float width = 64.0f,
                 bool readOnly = false);

// A check box showing controls.checked(id). Returns true with the new state
// when the user clicked it.
bool drawCheckBox(const char* label, int id, const DialogControls& controls, bool& checked);

}  // namespace qorin::ui
