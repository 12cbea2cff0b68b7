#pragma once
// "characterBox" ("Select Model"): picks a non-player character, battle
// character, mount or minion to show. Its lists are filled once, when it is
// made, and the initial event character is applied then.
#include "ui/CharacterSelection.h"
#include "ui/ModelessDialog.h"

namespace qorin::ui {

class CharacterBox : public ModelessDialog {
 public:
  CharacterBox();
  CharacterSelection& selection() { return selection_; }

 protected:
  void drawContents() override;

 private:
  CharacterSelection selection_;
};

}  // namespace qorin::ui
