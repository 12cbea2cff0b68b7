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
// the items (its old text selected, so typing replaces it), of which only
// those in view are drawn, scrolled to the current entry. Enter in the filter
// takes the one item left; a filter that leaves none says so; Esc closes the
// list. Returns the index chosen this frame, or -1.
int drawChoiceCombo(const char* label, int id, ChoiceList& list, float width = -1.0f, const ComboLook& look = {});

// Whether an open list took this frame's Esc (the dialog then stays open).
bool escapeTakenThisFrame();

// An edit box showing controls.text(id). Returns true with the new text in
// typed when the user changed it.
bool drawEditBox(const char* label, int id, const DialogControls& controls, std::string& typed, float width = 64.0f,
                 bool readOnly = false);

// A check box showing controls.checked(id). Returns true with the new state
// when the user clicked it.
bool drawCheckBox(const char* label, int id, const DialogControls& controls, bool& checked);

}  // namespace qorin::ui
