#pragma once
// "EquipBox" ("Equipment Edit"): items and dyes of the human's ten slots.
#include "ui/EquipEdit.h"
#include "ui/ModelessDialog.h"

namespace qorin::ui {

class EquipBox : public ModelessDialog {
 public:
  EquipBox();
  EquipEdit& edit() { return edit_; }

 protected:
  void drawContents() override;

 private:
  EquipEdit edit_;
};

}  // namespace qorin::ui
