#pragma once
// "PcBox" ("Character Edit"): the customize bytes of the human block.
#include "ui/ModelessDialog.h"
#include "ui/PcEdit.h"

namespace qorin::ui {

class PcBox : public ModelessDialog {
 public:
  PcBox();
  PcEdit& edit() { return edit_; }
  void onCommand(int command) override;
  void onShow() override;

 protected:
  void drawContents() override;

 private:
  PcEdit edit_;
};

}  // namespace qorin::ui
