#include "ui/SelectionOptions.h"

#include <initializer_list>

#include "sheets/DataSheet.h"
#include "ui/BattleNpcNames.h"
#include "chara/SelectionSheet.h"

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

// Empty when the row can be read; otherwise what stands in the way: the
// sheet's header or page cannot be read, or the sheet has no such row.
std::string rowProblem(const char* sheet, uint32_t row) {
  const SheetRowCheck check = checkSheetRow(sheet, row);
  const std::string cannotRead = "cannot read sheet " + std::string(sheet);
  switch (check.status) {
    case SheetRowStatus::Found: return "";
    case SheetRowStatus::HeaderUnreadable: return cannotRead + " (header " + check.file + ")";
    case SheetRowStatus::PageUnreadable: return cannotRead + " (page " + check.file + ")";
    case SheetRowStatus::NoSuchRow: break;
  }
  return "no such row: " + std::string(sheet) + " has no row " + std::to_string(row);
}

// The first of the sheets a choice follows from its row whose header cannot
// be read, as a message; empty when all can be read. A choice that comes out
// as no character is put down to such a sheet before the row itself.
std::string unreadableSheet(std::initializer_list<const char*> sheets) {
  SheetHeader header;
  for (const char* sheet : sheets) {
    if (readSheetHeader(sheet, header)) continue;
    char path[kSheetPathCapacity] = "";
    formatSheetHeaderPath(sheet, path);
    return "cannot read sheet " + std::string(sheet) + " (header " + path + ")";
  }
  return "";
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
  const SelectionSheet selection = o.enpcOption && o.enpcOption->count()     ? SelectionSheet::ENpcBase
                                   : o.bnpcOption && o.bnpcOption->count()   ? SelectionSheet::BNpcBase
                                   : o.mountOption && o.mountOption->count() ? SelectionSheet::Mount
                                                                             : SelectionSheet::Companion;
  const char* sheet = selectionSheetName(selection);
  const uint32_t row = o.enpcOption && o.enpcOption->count()   ? o.enpc
                       : o.bnpcOption && o.bnpcOption->count() ? o.bnpc
                       : o.mountOption && o.mountOption->count() ? o.mount
                                                                 : o.minion;
  outcome.kind = applySheetRow(selection, row, outcome.choice);
  outcome.choice.kind = static_cast<CharacterKind>(outcome.kind);
  if (o.enpcOption && o.enpcOption->count()) {
    std::string name;
    if (getSheetText("ENpcResident", o.enpc, 0, name)) outcome.label = name.empty() ? "(#" + std::to_string(o.enpc) + ")" : name;
  } else if (o.bnpcOption && o.bnpcOption->count()) {
    outcome.label = battleLabel(o.bnpc);
  } else if (o.mountOption && o.mountOption->count()) {
    outcome.label = nameOf("Mount", o.mount);
  } else {
    outcome.label = nameOf("Companion", o.minion);
  }
  if (outcome.kind == 0) {
    // Why nothing came of it: the row itself first (a sheet that cannot be
    // read, or a row it lacks), then the sheets the row leads to.
    const bool battle = o.bnpcOption && o.bnpcOption->count();
    outcome.nothingBecause = rowProblem(sheet, row);
    if (outcome.nothingBecause.empty())
      outcome.nothingBecause =
          battle ? unreadableSheet({"ModelChara", "BNpcCustomize"}) : unreadableSheet({"ModelChara"});
  }
  return true;
}

}  // namespace qorin::ui
