#include "ui/EquipBox.h"

#include <imgui.h>

#include <cstdio>

#include "ui/CharacterChoice.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

EquipBox::EquipBox() : ModelessDialog("EquipBox", "Equipment Edit") { edit_.create(&humanBlock(), itemCatalogue()); }

void EquipBox::drawContents() {
  float width = ImGui::GetContentRegionAvail().x;
  const HumanParams& block = humanBlock();
  for (const EquipListInfo& info : equipLists()) {
    ImGui::TextUnformatted(info.label);
    const int slot = info.itemList - kEquipItemListBase;
    const bool worn = slot >= 0 && slot < 10;
    // The list shows the item the slot wears by its name; by its ids when
    // no item of the list has that model.
    if (worn) edit_.selectWornItem(slot);
    char wornFace[48] = "";
    if (worn && block.equipment[slot].setId != 0)
      std::snprintf(wornFace, sizeof wornFace, "(wears %04u v%u)", unsigned(block.equipment[slot].setId),
                    unsigned(block.equipment[slot].variant));
    ComboLook itemLook;
    itemLook.emptyFace = wornFace;
    if (!worn)
      itemLook.why = "The human is drawn without weapons or a waist piece: this choice changes nothing in the view "
                     "(toolbar 2 shows a weapon).";
    // The dye list goes under its item, as wide as the dialog, so long names show whole.
    int chosen = drawChoiceCombo(nullptr, info.itemList, *edit_.findList(info.itemList), width, itemLook);
    if (chosen >= 0) edit_.itemSelected(info.itemList, chosen);
    if (info.stainList < 0) continue;
    ComboLook stainLook;
    ChoiceList& stains = *edit_.findList(info.stainList);
    if (!stains.enabled()) stainLook.why = "This item cannot be dyed.";
    else if (!worn) stainLook.why = itemLook.why;
    ImGui::Indent(12.0f);
    int stain = drawChoiceCombo(nullptr, info.stainList, stains, -1.0f, stainLook);
    ImGui::Unindent(12.0f);
    if (stain >= 0) edit_.stainSelected(info.stainList, stain);
  }
}

}  // namespace qorin::ui
