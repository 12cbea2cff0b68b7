#pragma once
// How the side panel's height is shared by the sections stacked in it (the
// shown dialogs, the animation panel, Help, ...): a collapsed section keeps
// its title bar; the others share the rest so that a section wanting little
// gets all it wants and the others split what is left evenly; what nobody
// wants goes to the sections whose lists grow with the panel (the last section
// when none does), so the column is always covered whole.
#include <vector>

namespace qorin::ui {

struct PanelShareItem {
  float wanted = 0.0f;  // the height its contents take whole
  bool collapsed = false;
  bool grows = false;   // a list in it shows more rows in more height
};

// The height of each item, in order; they add up to height (when the title
// bars fit at all).
std::vector<float> sharePanelHeight(const std::vector<PanelShareItem>& items, float height, float titleHeight);

}  // namespace qorin::ui
