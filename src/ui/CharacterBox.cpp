/*
 * Draws the Select Model dialog as four drop-down lists over one CharacterSelection. Its choices
 * apply a row and pass the resulting kind to notifyCharacterChosen. The dialog remembers the list
 * and kind of its last choice, and shows that choice on the list's face only while the global
 * character kind still equals that kind.
 */
#include "ui/CharacterBox.h"

#include <imgui.h>

#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

CharacterBox::CharacterBox() : ModelessDialog("characterBox", "Select Model") {
  // The handler is set before create, so the initial event character that create selects already
  // reaches notifyCharacterChosen.
  selection_.setChosenHandler([](int kind) { notifyCharacterChosen(kind); });
  selection_.create();
  lastList_ = kListEventNpc;
  // The event list is taken as the last list, and whatever kind create stored as the last kind; 0
  // means no choice is shown on any face.
  lastKind_ = characterKind();
}

bool CharacterBox::showsCurrentChoice() const { return lastKind_ != 0 && characterKind() == lastKind_; }

void CharacterBox::drawContents() {
  struct Entry {
    int id;
    const char* label;
  };
  static constexpr Entry kLists[] = {
      {kListEventNpc, "イベントNPC"}, {kListBattleNpc, "バトルNPC"}, {kListMount, "マウント"}, {kListMinion, "ミニオン"}};
  // Toolbar 2 and 3 change the kind shown; the lists' old choice then no
  // longer matches the view.
  const bool shown = showsCurrentChoice();
  if (lastKind_ != 0 && !shown)
    ImGui::TextWrapped("The view shows another kind now (toolbar 2 or 3); choose an entry to show it again.");
  for (const Entry& e : kLists) {
    ComboLook look;
    // Only the list of the last choice shows its selection; the other lists keep their own
    // ChoiceList selection but draw the empty face.
    look.showSelection = shown && e.id == lastList_;
    int chosen = drawChoiceCombo(e.label, e.id, selection_.list(e.id), -1.0f, look);
    if (chosen >= 0) {
      // select applies the row, stores the kind as the global character kind and calls the chosen
      // handler before it returns the kind.
      lastKind_ = selection_.select(e.id, chosen);
      lastList_ = e.id;
    }
  }
}

}  // namespace qorin::ui
