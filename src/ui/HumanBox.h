#pragma once
// "humanBox" ("Human"): the numbers of the human block.
#include "ui/InspectionDialog.h"

namespace qorin::ui {

class HumanBox : public InspectionDialog {
 public:
  HumanBox();
};

}  // namespace qorin::ui
