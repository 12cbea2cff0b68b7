#pragma once
// The toolbar's three commands: which dialogs each shows and hides, and which
// character kind it asks the frame for. Every one also opens the draw gate.
#include <array>
#include <vector>

#include "ui/DialogSet.h"

namespace qorin::app {

constexpr int kCommandSelectModel = 3000;
constexpr int kCommandWeapon = 3001;
constexpr int kCommandCharacterEdit = 3002;
constexpr int kKindUnchanged = 0;

struct ToolbarCommand {
  int id;
  const char* label;    // beside its icon
  const char* tooltip;  // what it does
  std::vector<ui::DialogId> shown;
  std::vector<ui::DialogId> hidden;
  int characterKind;  // kKindUnchanged or the kind set
};

const std::array<ToolbarCommand, 3>& toolbarCommands();

struct ViewerState;

// The top-level window's command handling: runs a toolbar command, opening
// the viewer's draw gate; false (and nothing changed) for any other command.
bool runToolbarCommand(ViewerState& viewer, int command);

}  // namespace qorin::app
