#pragma once
// The selection dialog's choices on a command line: --enpc ROW, --bnpc ROW,
// --mount ROW, --minion ROW. A row makes the choice it makes in the dialog
// (choiceFromSheetRow), started from nothing; the dialogs' own choice is not
// touched.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "chara/CharacterChoice.h"

namespace qorin::ui {

struct SelectionOptions {
  uint32_t enpc = 0, bnpc = 0, mount = 0, minion = 0;
  CLI::Option* enpcOption = nullptr;
  CLI::Option* bnpcOption = nullptr;
  CLI::Option* mountOption = nullptr;
  CLI::Option* minionOption = nullptr;

  // How many of the four were given.
  int given() const;
};

// Adds the four options to a command.
void addSelectionOptions(CLI::App& cli, SelectionOptions& options);

struct SelectionOutcome {
  int kind = 0;       // the kind the row chooses, 0 for none
  CharacterChoice choice;  // with that kind and the blocks the row filled
  std::string label;  // the row as the dialog lists it ("" when it would not list it)
  // With kind 0: "cannot read sheet NAME (header FILE)" or "(page FILE)" for
  // the row's sheet or a sheet it leads to, or "no such row: NAME has no row
  // N"; empty when the row was read and chooses no character.
  std::string nothingBecause;
};

// Applies the one option given. False, with a message, when none or more than
// one was given. A row that chooses nothing is no error: the kind is then 0,
// and nothingBecause says why when the reason is no choice of the row.
// The battle character's label uses "BattleNpcName.txt" of the current
// directory.
bool applySelectionOptions(const SelectionOptions& options, SelectionOutcome& outcome, std::string& error);

}  // namespace qorin::ui
