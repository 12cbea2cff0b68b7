#include "ui/SelectionOptions.h"

#include "sheets/DataSheet.h"
#include "ui/BattleNpcNames.h"
#include "ui/CharacterChoice.h"
#include "ui/SelectionApply.h"

namespace qorin::ui {
namespace {

std::string battleLabel(uint32_t row) {
  uint32_t first = 0, end = 0;
  if (!getSheetRowRange("BNpcBase", first, end) || row > end) return "";
  std::vector<uint16_t> names = loadBattleNameTable(end);
  uint16_t nameRow = names[row];
  std::string name;
  if (nameRow == 0 || !getSheetText("BNpcName", nameRow, 0, name)) name = "(no name)";
  return "#" + std::to_string(row) + " #" + std::to_string(nameRow) + " " + name;
}

std::string nameOf(const char* sheet, uint32_t row) {
  std::string name;
  getSheetText(sheet, row, 0, name);
  return name;
}

}  // namespace

int SelectionOptions::given() const {
  int n = 0;
  for (const CLI::Option* o : {enpcOption, bnpcOption, mountOption, minionOption})
    if (o && o->count() > 0) ++n;
  return n;
}

void addSelectionOptions(CLI::App& cli, SelectionOptions& o) {
  o.enpcOption = cli.add_option("--enpc", o.enpc, "an event character: a row of ENpcResident / ENpcBase");
  o.bnpcOption = cli.add_option("--bnpc", o.bnpc, "a battle character: a row of BNpcBase");
  o.mountOption = cli.add_option("--mount", o.mount, "a mount: a row of Mount");
  o.minionOption = cli.add_option("--minion", o.minion, "a minion: a row of Companion");
}

bool applySelectionOptions(const SelectionOptions& o, SelectionOutcome& outcome, std::string& error) {
  if (o.given() != 1) {
    error = "give one of --enpc, --bnpc, --mount, --minion";
    return false;
  }
  outcome = {};
  if (o.enpcOption && o.enpcOption->count()) {
    outcome.kind = applyENpcBase(o.enpc);
    std::string name;
    if (getSheetText("ENpcResident", o.enpc, 0, name)) outcome.label = name.empty() ? "(#" + std::to_string(o.enpc) + ")" : name;
  } else if (o.bnpcOption && o.bnpcOption->count()) {
    outcome.kind = applyBNpcBase(o.bnpc);
    outcome.label = battleLabel(o.bnpc);
  } else if (o.mountOption && o.mountOption->count()) {
    outcome.kind = applyMount(o.mount);
    outcome.label = nameOf("Mount", o.mount);
  } else {
    outcome.kind = applyCompanion(o.minion);
    outcome.label = nameOf("Companion", o.minion);
  }
  characterKind() = outcome.kind;
  return true;
}

}  // namespace qorin::ui
