/*
 * Applies a row of one of the selection sheets to the shared dialog character choice. Each
 * function forwards to the generic row appliers and returns the kind they report.
 */
#include "ui/SelectionApply.h"

#include "chara/SelectionSheet.h"
#include "ui/CharacterChoice.h"

namespace qorin::ui {

int applyModelChara(uint32_t m) { return applyModelCharaRow(m, characterChoice()); }
int applyENpcBase(uint32_t row) { return applySheetRow(SelectionSheet::ENpcBase, row, characterChoice()); }
int applyBNpcBase(uint32_t row) { return applySheetRow(SelectionSheet::BNpcBase, row, characterChoice()); }
int applyMount(uint32_t row) { return applySheetRow(SelectionSheet::Mount, row, characterChoice()); }
int applyCompanion(uint32_t row) { return applySheetRow(SelectionSheet::Companion, row, characterChoice()); }

}  // namespace qorin::ui
