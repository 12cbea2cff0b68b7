#pragma once
// The KIND options that name one character on the command line, shared by the
// commands that build one: --human HEX[,SLOT=SET:VARIANT:STAIN...] (the 26
// customize bytes as 52 hex digits, slots 0 to 9), --demihuman
// ID[,SLOT=SET:VARIANT:STAIN...] (slots 0 to 4), --monster and --weapon
// ID:BODY:VARIANT[:STAIN]; or a choice of the selection dialog: --enpc,
// --bnpc, --mount or --minion ROW.
#include <CLI/CLI.hpp>
#include <string>

#include "chara/CharacterKind.h"
#include "chara/HumanParams.h"
#include "ui/SelectionOptions.h"

namespace qorin::app {

struct CharacterOptions {
  std::string human, demihuman, monster, weapon;
  CLI::Option* humanOption = nullptr;
  CLI::Option* demihumanOption = nullptr;
  CLI::Option* monsterOption = nullptr;
  CLI::Option* weaponOption = nullptr;
  ui::SelectionOptions selection;
};

// The character named: its kind and the block of that kind.
struct CharacterArguments {
  CharacterKind kind = kKindNone;
  HumanParams human{};
  DemihumanParams demihuman{};
  MonsterParams body{};  // the monster or the weapon
  // A dialog's choice was given: kind and block come from its rows once the
  // game folder is set (applyCharacterSelection).
  bool fromSelection = false;
};

void addCharacterOptions(CLI::App& cli, CharacterOptions& options);
// After parsing: exactly one kind, its value well formed. False with the
// message (without the command's name) otherwise.
bool readCharacterOptions(const CharacterOptions& options, CharacterArguments& out, std::string& error);
// With the game folder set: applies a dialog's choice as the dialog does and
// takes the kind and block it chose. False with a message when the row chooses
// no character, telling a sheet that cannot be read and a row that does not
// exist from a row that chooses nothing. Nothing to do for the other options.
bool applyCharacterSelection(const CharacterOptions& options, CharacterArguments& out, std::string& error);

}  // namespace qorin::app
