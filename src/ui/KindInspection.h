#pragma once
// The logic of the four kind dialogs ("humanBox", "demihumanBox",
// "monsterBox", "weaponBox"): the numbers of one parameter block, refreshed
// on command 9999 after the kind's own preparation. A refresh writes only the
// numbers and lines that differ from what is shown. The monster and weapon
// dialogs also take typed numbers back into their block.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chara/HumanParams.h"
#include "ui/DialogControls.h"

namespace qorin::ui {

struct InspectField {
  int id;
  std::string label;
  std::function<uint32_t()> get;
  std::function<void(uint32_t)> set;  // empty: shown only
  uint32_t maximum = 0xFFFF;
};

struct InspectLine {
  int id;
  std::function<std::string()> text;
};

class KindInspection {
 public:
  KindInspection(std::vector<InspectField> fields, std::vector<InspectLine> lines, std::function<void()> prepare);

  // Command 9999.
  void refresh();
  // EN_CHANGE of an edit box: the number into its field (clamped to the
  // field's range), then a refresh. Shown-only fields ignore it.
  void editChanged(int id, const std::string& text);

  const std::vector<InspectField>& fields() const { return fields_; }
  const std::vector<InspectLine>& lines() const { return lines_; }
  const DialogControls& controls() const { return controls_; }
  bool busy() const { return busy_; }

 private:
  std::vector<InspectField> fields_;
  std::vector<InspectLine> lines_;
  std::function<void()> prepare_;
  DialogControls controls_;
  bool busy_ = false;
};

// The dialogs' contents for each block.
KindInspection humanInspection(HumanParams& block);
KindInspection demihumanInspection(DemihumanParams& block);
KindInspection monsterInspection(MonsterParams& block);
KindInspection weaponInspection(MonsterParams& block);

// "EquipFlag: %02X %02X %02X %02X %02X %02X %02X %02X" of the combined
// equipment flags of the block's pieces.
std::string equipFlagLine(const HumanParams& block);
std::string imcLine(const ImcEntry& entry);

}  // namespace qorin::ui
