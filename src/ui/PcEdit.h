#pragma once
// The logic of "PcBox": the 26 customize bytes of the human block as edit
// boxes, check boxes and the sex - tribe - race combo. Edits are unsigned
// decimal numbers, values above 255 store 255; where a control owns only the
// low 7 bits or bit 7 of a byte, the rest of the byte stays.
#include <cstdint>
#include <span>
#include <string>

#include "chara/HumanParams.h"
#include "ui/DialogControls.h"

namespace qorin::ui {

constexpr int kPcRaceCombo = 7700;
constexpr int kPcRightEye = 502;
constexpr int kPcLeftEye = 7709;
constexpr int kPcOddEye = 2232;
constexpr int kPcEarringColour = 1075;  // shown, stored nowhere
constexpr int kRaceChoiceCount = 24;

// Entry i of combo 7700: what it writes into the block.
struct RaceChoice {
  uint8_t race;
  uint8_t sex;
  uint8_t tribe;
  uint16_t raceCode;
  const char* text;  // sex, tribe number and race number, in Japanese
};
std::span<const RaceChoice, kRaceChoiceCount> raceChoices();
// The entry shown for a block: sex + 2 x tribe - 2, or -1 outside the table.
int raceChoiceOf(const HumanParams& block);

enum class BitsOwned { Whole, Low7, None };

struct PcEditField {
  int id;
  const char* label;
  int byte;  // -1: none
  BitsOwned bits;
};
struct PcCheckField {
  int id;
  const char* label;
  int byte;
  int bit;
  bool refreshes;  // the eight bits of byte 12 do not refresh
};
std::span<const PcEditField> pcEditFields();
std::span<const PcCheckField> pcCheckFields();  // every check but "オッドアイ"

class PcEdit {
 public:
  // Points at the block, then refreshes.
  void create(HumanParams* block);

  void editChanged(int id, const std::string& text);
  void checkClicked(int id, bool checked);
  void raceChosen(int entry);
  // Command 9999.
  void refresh();

  const DialogControls& controls() const { return controls_; }
  int raceEntry() const { return raceEntry_; }
  bool busy() const { return busy_; }

 private:
  HumanParams* block_ = nullptr;
  DialogControls controls_;
  int raceEntry_ = -1;
  bool busy_ = false;
};

}  // namespace qorin::ui
