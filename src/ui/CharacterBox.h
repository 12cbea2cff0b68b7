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
  // Whether the view still shows the kind of the last choice made here (its
  // list shows that choice; otherwise a line says the view moved on).
  bool showsCurrentChoice() const;

 protected:
  void drawContents() override;

 private:
  CharacterSelection selection_;
  // The list last chosen from and the kind that choice gave: its face shows
  // the choice only while the view still shows that kind.
  int lastList_ = -1;
  int lastKind_ = 0;
};

}  // namespace qorin::ui
