#pragma once
// The logic of "characterBox": four lists of rows from the game's sheets
// (event characters, battle characters, mounts, minions); choosing an item
// applies its row, stores the kind it gives as the character kind and tells
// the caller, who has the kind's dialog refresh itself.
#include <cstdint>
#include <functional>

#include "ui/ChoiceList.h"

namespace qorin::ui {

constexpr int kListEventNpc = 100;   // "イベントNPC": "ENpcResident"
constexpr int kListBattleNpc = 200;  // "バトルNPC": "BNpcBase" named by "BNpcName"
constexpr int kListMount = 300;      // "マウント": "Mount"
constexpr int kListMinion = 400;     // "ミニオン": "Companion"

// The event characters the list starts at (the later of the two in the list).
constexpr uint32_t kInitialEventNpcRows[2] = {1000168, 1002440};

// Each fills its list from the sheets; a missing sheet leaves it empty.
// The event list returns the index of its initial item (-1 when neither row
// is listed).
int fillEventNpcList(ChoiceList& list);
void fillBattleNpcList(ChoiceList& list);  // reads "BattleNpcName.txt" from the current directory
void fillMountList(ChoiceList& list);
void fillMinionList(ChoiceList& list);

class CharacterSelection {
 public:
  // Called with the kind after every choice.
  using ChosenHandler = std::function<void(int kind)>;
  void setChosenHandler(ChosenHandler handler) { chosen_ = std::move(handler); }

  // Fills the four lists, then selects the initial event character and
  // applies it as a choice.
  void create();

  ChoiceList& list(int listId);
  ChoiceList* findList(int listId);

  // A selection change of one of the lists: selects the item and applies its
  // row. Returns the kind (0 for no item or an unknown list).
  int select(int listId, int index);

 private:
  ChoiceList eventNpcs_, battleNpcs_, mounts_, minions_;
  ChosenHandler chosen_;
};

}  // namespace qorin::ui
