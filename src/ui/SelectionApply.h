#pragma once
// The selection dialog's choices: each function applies a row to the dialogs'
// choice (CharacterChoice), filling the parameter block of the kind it finds
// (applySheetRow), and returns that kind, 0 when nothing was chosen. The
// character kind itself is left to the caller.
#include <cstdint>

namespace qorin::ui {

// "ModelChara" row m: the kind is its column 0; kinds 2, 3 and 4 fill the
// demihuman, monster or weapon block. A row that cannot be read gives 0.
int applyModelChara(uint32_t modelCharaRow);
// "ENpcBase" row: its model, customize bytes and equipment.
int applyENpcBase(uint32_t row);
// "BNpcBase" row: its model, "BNpcCustomize" bytes and "NpcEquip" row.
int applyBNpcBase(uint32_t row);
// "Mount" row: its model and, for a demihuman, four equipment entries.
int applyMount(uint32_t row);
// "Companion" row: its model.
int applyCompanion(uint32_t row);

}  // namespace qorin::ui
