/*
 * Holds the toolbar's fixed table of three commands and applies one of them. runToolbarCommand
 * finds the entry whose id matches, shows that entry's dialogs, hides the rest, sets the character
 * kind when the entry names one, and opens the viewer's draw gate.
 */
#include "app/shell/ToolbarCommands.h"

#include "app/shell/ViewerState.h"
#include "ui/CharacterChoice.h"

namespace qorin::app {

using ui::DialogId;

const std::array<ToolbarCommand, 3>& toolbarCommands() {
  // The table is built on the first call and lives for the whole program, so the returned
  // reference stays valid. Each entry hides every dialog the other two entries show, so after any
  // run only the chosen command's dialogs among these four remain shown.
  static const std::array<ToolbarCommand, 3> commands = {{
      {kCommandSelectModel,
       "Select Model",
       "Select Model: a character, battle character, mount or minion from the game's lists",
       {DialogId::CharacterBox},
       {DialogId::PcWeaponBox, DialogId::PcBox, DialogId::EquipBox},
       kKindUnchanged},
      {kCommandWeapon,
       "Weapon",
       "Weapon: show a weapon alone and pick it",
       {DialogId::PcWeaponBox},
       {DialogId::CharacterBox, DialogId::PcBox, DialogId::EquipBox},
       4},
      {kCommandCharacterEdit,
       "Character Edit",
       "Character Edit and Equipment Edit: a playable character's race, looks, equipment and dyes",
       {DialogId::PcBox, DialogId::EquipBox},
       {DialogId::CharacterBox, DialogId::PcWeaponBox},
       1},
  }};
  return commands;
}

bool runToolbarCommand(ViewerState& viewer, int command) {
  for (const ToolbarCommand& c : toolbarCommands()) {
    if (c.id != command) continue;
    for (DialogId id : c.shown) ui::showDialog(id);
    for (DialogId id : c.hidden) ui::hideDialog(id);
    // Select Model carries kKindUnchanged and so keeps whatever kind the character dialog last
    // set. Weapon sets kind 4 and Character Edit sets kind 1.
    if (c.characterKind != kKindUnchanged) ui::characterKind() = static_cast<CharacterKind>(c.characterKind);
    // The view is drawn again by the next frame; nothing else to repaint.
    viewer.viewState = kViewStateShowing;
    return true;
  }
  // An unknown id changes nothing, not even the draw gate.
  return false;
}

}  // namespace qorin::app
