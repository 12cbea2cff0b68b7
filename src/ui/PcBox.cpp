/*
 * Draws the character edit dialog with ImGui and passes every user change to its PcEdit, which
 * writes the human block and then refreshes what the controls show. Each frame draws the race
 * combo first. Then it draws one edit box per edit field, with a check box beside any edit whose
 * byte that check shares, and last the checks of the face-feature byte.
 */
#include "ui/PcBox.h"

#include <imgui.h>

#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

PcBox::PcBox() : ModelessDialog("PcBox", "Character Edit") { edit_.create(&humanBlock()); }

void PcBox::onCommand(int command) {
  if (command == kRefreshCommand) edit_.refresh();
}

// The block may have been filled by a selection since the dialog last showed it.
void PcBox::onShow() { edit_.refresh(); }

void PcBox::drawContents() {
  ImGui::TextUnformatted("性別 - 部族 - 種族");
  int entry = edit_.raceEntry();
  ImGui::SetNextItemWidth(-1.0f);
  // With no matching entry (raceEntry -1) the combo shows an empty preview. Any pick goes to
  // raceChosen, which ignores it while a refresh runs.
  if (ImGui::BeginCombo("##7700", entry >= 0 ? raceChoices()[entry].text : "")) {
    for (int i = 0; i < kRaceChoiceCount; ++i)
      if (ImGui::Selectable(raceChoices()[i].text, i == entry)) edit_.raceChosen(i);
    ImGui::EndCombo();
  }
  const DialogControls& c = edit_.controls();
  std::string typed;
  bool checked = false;
  // typed and checked are scratch values shared by every control of one draw. The lambda puts its
  // check on the line of the edit just drawn.
  auto check = [&](int id, const char* label) {
    ImGui::SameLine();
    if (drawCheckBox(label, id, c, checked)) edit_.checkClicked(id, checked);
  };
  for (const PcEditField& f : pcEditFields()) {
    if (drawEditBox(f.label, f.id, c, typed)) edit_.editChanged(f.id, typed);
    // The check boxes that share a byte with an edit sit beside it.
    if (f.id == 500) check(577, "メッシュ");
    if (f.id == 780) check(580, "大きい瞳");
    if (f.id == kPcRightEye) check(kPcOddEye, "オッドアイ");
    if (f.id == 7803) check(583, "口紅");
    if (f.id == 7808) check(588, "反転");
  }
  ImGui::Separator();
  ImGui::TextUnformatted("髭や傷あと/うろこや飾り");
  for (const PcCheckField& f : pcCheckFields()) {
    // Checks of other bytes were already drawn beside their edits. Bit 0 starts the first row and
    // bit 5 opens a second labelled row; every other bit follows on the same line.
    if (f.byte != kCustomizeFaceFeatures) continue;
    if (f.bit == 5) ImGui::TextUnformatted("耳飾り/刺青/瞳の輪郭");
    else if (f.bit != 0) ImGui::SameLine();
    if (drawCheckBox(f.label, f.id, c, checked)) edit_.checkClicked(f.id, checked);
  }
}

}  // namespace qorin::ui
