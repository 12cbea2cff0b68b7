#include "ui/EquipBox.h"

#include <imgui.h>

#include "ui/CharacterChoice.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

EquipBox::EquipBox() : ModelessDialog("EquipBox", "Equipment Edit") { edit_.create(&humanBlock(), itemCatalogue()); }

void EquipBox::drawContents() {
  float width = ImGui::GetContentRegionAvail().x;
  for (const EquipListInfo& info : equipLists()) {
    ImGui::TextUnformatted(info.label);
    float itemWidth = info.stainList >= 0 ? width * 0.62f : width;
    int chosen = drawChoiceCombo(nullptr, info.itemList, *edit_.findList(info.itemList), itemWidth);
    if (chosen >= 0) edit_.itemSelected(info.itemList, chosen);
    if (info.stainList < 0) continue;
    ImGui::SameLine();
    int stain = drawChoiceCombo(nullptr, info.stainList, *edit_.findList(info.stainList), -1.0f);
    if (stain >= 0) edit_.stainSelected(info.stainList, stain);
  }
}

}  // namespace qorin::ui
