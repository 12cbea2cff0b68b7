#pragma once
// The nine modeless dialogs, made hidden at start-up and held in a fixed
// order. Every input event is offered to them in that order before the
// windows see it; the first that takes it ends its handling.
#include <array>

#include <vector>

#include "ui/DialogEvent.h"
#include "ui/ModelessDialog.h"
#include "ui/PanelShare.h"

namespace qorin::ui {

// The fixed order, which is also the order of creation.
enum class DialogId : int {
  CharacterBox,
  HumanBox,
  DemihumanBox,
  WeaponBox,
  MonsterBox,
  ParameterBox,
  PcWeaponBox,
  PcBox,
  EquipBox,
};
constexpr int kDialogCount = 9;

// The command a dialog is sent to bring its controls up to date.
constexpr int kRefreshCommand = 9999;

// Makes the nine dialogs (hidden) in their order; nothing when they exist.
void createDialogs();
bool dialogsCreated();
// The dialog, or null before createDialogs.
ModelessDialog* dialog(DialogId id);
ModelessDialog* dialogAt(int index);

void showDialog(DialogId id);
void hideDialog(DialogId id);
void hideAllDialogs();
// Sends a command to a dialog (as another dialog asks it to refresh).
void sendDialogCommand(DialogId id, int command);

// After a choice in the selection dialog: the kind's dialog (humanBox,
// demihumanBox, monsterBox or weaponBox) is sent command 9999, then the four
// kind dialogs are hidden.
void notifyCharacterChosen(int kind);
// The dialog that shows a kind's block, or none for other kinds.
bool kindDialog(int kind, DialogId& id);

// Items that show the five inspection dialogs, for a menu of the toolbar
// (inside an ImGui popup or menu).
void drawInspectionMenuItems();

// Offers the event to each dialog in the fixed order; the index of the one
// that took it, or -1 when it is left to the windows.
int offerDialogEvent(const DialogEvent& event);

// Draws the visible dialogs (inside an ImGui frame).
void drawDialogs();

// How many dialogs are shown.
int visibleDialogCount();
// What each shown dialog asks of the side panel's height, in their order.
std::vector<PanelShareItem> panelDialogItems();
// Stacks the shown dialogs, in their order, in the side panel's column from
// top down, each as high as heights says (in the order of panelDialogItems);
// the hidden ones leave the panel.
void placeDialogsInPanel(float x, float top, float width, const std::vector<float>& heights);
// The same with the dialogs sharing height among themselves.
void placeDialogsInPanel(float x, float top, float width, float height);

// Destroys the dialogs and the item catalogue they share; createDialogs makes
// them anew.
void destroyDialogs();

}  // namespace qorin::ui
