#include "ui/CharacterBox.h"

#include <imgui.h>

#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

CharacterBox::CharacterBox() : ModelessDialog("characterBox", "Select Model") {
  selection_.setChosenHandler([](int kind) { notifyCharacterChosen(kind); });
  selection_.create();
}

void CharacterBox::drawContents() {
  struct Entry {
    int id;
    const char* label;
  };
  static constexpr Entry kLists[] = {
      {kListEventNpc, "イベントNPC"}, {kListBattleNpc, "バトルNPC"}, {kListMount, "マウント"}, {kListMinion, "ミニオン"}};
  for (const Entry& e : kLists) {
    int chosen = drawChoiceCombo(e.label, e.id, selection_.list(e.id));
    if (chosen >= 0) selection_.select(e.id, chosen);
  }
}

}  // namespace qorin::ui
