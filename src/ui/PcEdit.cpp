/*
 * Maps the character edit dialog's controls onto bytes of a HumanParams block through three
 * constant tables: the race combo's entries, the edit fields (each with a byte and the bits it
 * owns) and the check fields (each with a byte and a bit). User input comes in through
 * editChanged, checkClicked and raceChosen. Each writes the block and then calls refresh, which
 * rederives the ids and copies every stored value back into the controls. create must come first;
 * with no block every handler returns early.
 */
#include "ui/PcEdit.h"

#include <algorithm>

#include "chara/HumanIds.h"

namespace qorin::ui {
namespace {

// Entry i is placed so that raceChoiceOf gives i back: entry 5 has sex 1 and tribe 3, and 1 + 2 x
// 3 - 2 = 5.
constexpr RaceChoice kRaceChoices[kRaceChoiceCount] = {
    {1, 0, 1, 101, "♂ - 部族1 - 種族1"},    {1, 1, 1, 201, "♀ - 部族1 - 種族1"},
    {1, 0, 2, 301, "♂ - 部族2 - 種族1"},    {1, 1, 2, 401, "♀ - 部族2 - 種族1"},
    {2, 0, 3, 501, "♂ - 部族3 - 種族2"},    {2, 1, 3, 601, "♀ - 部族3 - 種族2"},
    {2, 0, 4, 501, "♂ - 部族4 - 種族2"},    {2, 1, 4, 601, "♀ - 部族4 - 種族2"},
    {3, 0, 5, 1001, "♂ - 部族5 - 種族3"},   {3, 1, 5, 1101, "♀ - 部族5 - 種族3"},
    {3, 0, 6, 1001, "♂ - 部族6 - 種族3"},   {3, 1, 6, 1101, "♀ - 部族6 - 種族3"},
    {4, 0, 7, 701, "♂ - 部族7 - 種族4"},    {4, 1, 7, 801, "♀ - 部族7 - 種族4"},
    {4, 0, 8, 701, "♂ - 部族8 - 種族4"},    {4, 1, 8, 801, "♀ - 部族8 - 種族4"},
    {5, 0, 9, 901, "♂ - 部族9 - 種族5"},    {5, 1, 9, 1001, "♀ - 部族9 - 種族5"},
    {5, 0, 10, 901, "♂ - 部族10 - 種族5"},  {5, 1, 10, 1001, "♀ - 部族10 - 種族5"},
    {6, 0, 11, 1301, "♂ - 部族11 - 種族6"}, {6, 1, 11, 1401, "♀ - 部族11 - 種族6"},
    {6, 0, 12, 1301, "♂ - 部族12 - 種族6"}, {6, 1, 12, 1401, "♀ - 部族12 - 種族6"},
};

// Each edit names the customize byte it shows and how many of its bits it owns. A Low7 field
// leaves bit 7 to the check listed with the same byte in kCheckFields. Byte -1 with None is shown
// but never stored or refreshed.
constexpr PcEditField kEditFields[] = {
    {7703, "身長(%)", 3, BitsOwned::Whole},
    {500, "体格(%)", 7, BitsOwned::Low7},
    {501, "胸囲(%)", 23, BitsOwned::Whole},
    {7706, "髪型", 6, BitsOwned::Whole},
    {7707, "髪の色", 10, BitsOwned::Whole},
    {7708, "メッシュの色", 11, BitsOwned::Whole},
    {7705, "顔のタイプ", 5, BitsOwned::Whole},
    {7711, "肌の色", 8, BitsOwned::Whole},
    {780, "目", 16, BitsOwned::Low7},
    {kPcRightEye, "瞳(右)の色", 9, BitsOwned::Whole},
    {kPcLeftEye, "瞳(左)の色", 15, BitsOwned::Whole},
    {7714, "眉", 14, BitsOwned::Whole},
    {7801, "鼻", 17, BitsOwned::Whole},
    {7802, "輪郭", 18, BitsOwned::Whole},
    {7803, "口", 19, BitsOwned::Low7},
    {7710, "唇の色", 20, BitsOwned::Whole},
    {504, "耳/尾の形", 22, BitsOwned::Low7},
    {7806, "耳の大きさ/尾の長さ", 21, BitsOwned::Whole},
    {kPcEarringColour, "耳飾りの色/刺青の色", -1, BitsOwned::None},
    {7808, "フェイスペイント", 24, BitsOwned::Low7},
    {7809, "ペイントの色", 25, BitsOwned::Whole},
};

// The first four checks own bit 7 of a Low7 edit's byte and refresh, so that edit shows the byte
// again. The eight bits of byte 12 have no edit and skip the refresh.
constexpr PcCheckField kCheckFields[] = {
    {577, "メッシュ", 7, 7, true},
    {580, "大きい瞳", 16, 7, true},
    {583, "口紅", 19, 7, true},
    {588, "反転", 24, 7, true},
    {1170, "a", 12, 0, false},
    {1171, "b", 12, 1, false},
    {1172, "c", 12, 2, false},
    {1173, "d", 12, 3, false},
    {1174, "e", 12, 4, false},
    {1175, "1", 12, 5, false},
    {1176, "2", 12, 6, false},
    {1177, "レガシーマーク", 12, 7, false},
};

const PcEditField* findEdit(int id) {
  for (const PcEditField& f : kEditFields)
    if (f.id == id) return &f;
  return nullptr;
}

const PcCheckField* findCheck(int id) {
  for (const PcCheckField& f : kCheckFields)
    if (f.id == id) return &f;
  return nullptr;
}

// A Low7 field hides bit 7: byte 0x85 shows as 5.
uint8_t shownValue(const HumanParams& block, const PcEditField& f) {
  uint8_t b = block.customize[f.byte];
  return f.bits == BitsOwned::Low7 ? static_cast<uint8_t>(b & 0x7F) : b;
}

}  // namespace

std::span<const RaceChoice, kRaceChoiceCount> raceChoices() { return std::span<const RaceChoice, kRaceChoiceCount>(kRaceChoices); }

int raceChoiceOf(const HumanParams& block) {
  // Tribe 1 with sex 0 gives 0. Tribe 0 gives a negative entry and tribe 13 gives 24 or more; both
  // yield -1, which the combo shows as no entry.
  int entry = int{block.sex()} + 2 * int{block.tribe()} - 2;
  return entry >= 0 && entry < kRaceChoiceCount ? entry : -1;
}

std::span<const PcEditField> pcEditFields() { return kEditFields; }
std::span<const PcCheckField> pcCheckFields() { return kCheckFields; }

void PcEdit::create(HumanParams* block) {
  block_ = block;
  refresh();
}

void PcEdit::editChanged(int id, const std::string& text) {
  // The text is kept even when it does not parse. In that case the early return skips the refresh,
  // so the box keeps what was typed.
  controls_.userText(id, text);
  const PcEditField* f = findEdit(id);
  if (!block_ || !f || f->bits == BitsOwned::None) return;
  uint32_t number = 0;
  if (!parseUnsigned(text, number)) return;
  // Values are clamped, not wrapped: 300 stores 255. A Low7 field then keeps its byte's own bit 7:
  // byte 0x80 with 200 typed becomes 0x80 | (0xC8 & 0x7F) = 0xC8.
  uint8_t value = static_cast<uint8_t>(std::min<uint32_t>(number, 255));
  uint8_t& byte = block_->customize[f->byte];
  if (f->bits == BitsOwned::Low7)
    byte = static_cast<uint8_t>((byte & 0x80) | (value & 0x7F));
  else
    byte = value;
  // One eye colour for both eyes until the odd eye is asked for.
  if (id == kPcRightEye && !controls_.checked(kPcOddEye)) block_->customize[kCustomizeSharedColourB] = value;
  refresh();
}

void PcEdit::checkClicked(int id, bool checked) {
  // Clicks that arrive while refresh runs are dropped, so only user clicks change the block.
  if (busy_ || !block_) return;
  controls_.userChecked(id, checked);
  if (id == kPcOddEye) {
    // The odd-eye check owns no bit; its state is whether the two shared colour bytes differ.
    // Checking it makes B one more than A (255 wraps to 0), and unchecking copies A back.
    uint8_t right = block_->customize[kCustomizeSharedColourA];
    block_->customize[kCustomizeSharedColourB] = checked ? static_cast<uint8_t>(right + 1) : right;
    refresh();
    return;
  }
  const PcCheckField* f = findCheck(id);
  if (!f) return;
  uint8_t& byte = block_->customize[f->byte];
  // Sets or clears one bit: setting bit 7 on byte 0x05 gives 0x85.
  uint8_t bit = static_cast<uint8_t>(1u << f->bit);
  byte = checked ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  if (f->refreshes) refresh();
}

void PcEdit::raceChosen(int entry) {
  if (busy_ || !block_ || entry < 0 || entry >= kRaceChoiceCount) return;
  const RaceChoice& c = kRaceChoices[entry];
  block_->race() = c.race;
  block_->sex() = c.sex;
  block_->tribe() = c.tribe;
  block_->raceCode = c.raceCode;
  // A new race clears bit 7 of the tail byte and resets the body type to 1 before refresh
  // rederives the ids.
  block_->customize[kCustomizeTail] &= 0x7F;
  block_->bodyType() = 1;
  refresh();
}

void PcEdit::refresh() {
  if (busy_ || !block_) return;
  // Ids are derived before the busy guard is raised, from the block as the handler left it.
  deriveHumanIds(*block_);
  busy_ = true;
  raceEntry_ = raceChoiceOf(*block_);
  for (const PcEditField& f : kEditFields)
    if (f.bits != BitsOwned::None) controls_.setNumber(f.id, shownValue(*block_, f));
  for (const PcCheckField& f : kCheckFields) controls_.setChecked(f.id, (block_->customize[f.byte] >> f.bit) & 1);
  // The odd-eye state is read back from the two shared colour bytes, and the left eye can be
  // edited only while they differ.
  bool odd = block_->customize[kCustomizeSharedColourA] != block_->customize[kCustomizeSharedColourB];
  controls_.setEnabled(kPcLeftEye, odd);
  controls_.setChecked(kPcOddEye, odd);
  busy_ = false;
}

}  // namespace qorin::ui
