#pragma once
// The KIND options that name one character on the command line, shared by the
// commands that build one: --human HEX[,SLOT=SET:VARIANT:STAIN...] (the 26
// customize bytes as 52 hex digits, slots 0 to 9), --demihuman
// ID[,SLOT=SET:VARIANT:STAIN...] (slots 0 to 4), --monster and --weapon
// ID:BODY:VARIANT[:STAIN].
#include <CLI/CLI.hpp>
#include <string>

#include "chara/HumanParams.h"

namespace qorin::app {

struct CharacterOptions {
  std::string human, demihuman, monster, weapon;
  CLI::Option* humanOption = nullptr;
  CLI::Option* demihumanOption = nullptr;
  CLI::Option* monsterOption = nullptr;
  CLI::Option* weaponOption = nullptr;
};

// The character named: its kind and the block of that kind.
struct CharacterArguments {
  int kind = 0;
  HumanParams human{};
  DemihumanParams demihuman{};
  MonsterParams body{};  // the monster or the weapon
};

void addCharacterOptions(CLI::App& cli, CharacterOptions& options);
// After parsing: exactly one kind, its value well formed. False with the
// message (without the command's name) otherwise.
bool readCharacterOptions(const CharacterOptions& options, CharacterArguments& out, std::string& error);

}  // namespace qorin::app
