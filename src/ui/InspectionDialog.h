#pragma once
// A kind dialog ("humanBox", "demihumanBox", "monsterBox", "weaponBox"):
// made hidden and never shown by the program's own commands; the inspection
// menu shows it. It answers command 9999 whether shown or not.
#include "ui/KindInspection.h"
#include "ui/ModelessDialog.h"

namespace qorin::ui {

class InspectionDialog : public ModelessDialog {
 public:
  InspectionDialog(std::string name, std::string title, KindInspection inspection, bool editable);
  KindInspection& inspection() { return inspection_; }
  void onCommand(int command) override;
  void onShow() override;

 protected:
  void drawContents() override;

 private:
  KindInspection inspection_;
  bool editable_;
};

}  // namespace qorin::ui
