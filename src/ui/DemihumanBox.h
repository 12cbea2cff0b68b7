#pragma once
// "demihumanBox" ("DemiHuman"): the numbers of the demihuman block.
#include "ui/InspectionDialog.h"

namespace qorin::ui {

class DemihumanBox : public InspectionDialog {
 public:
  DemihumanBox();
};

}  // namespace qorin::ui
