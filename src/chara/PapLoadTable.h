#pragma once
// The animation load table ("chara/xls/animation/papLoadTable.plt"): which
// ".pap" files a character of each kind loads, with per-owner records that
// redirect groups of animations to another owner's files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ByteView.h"

namespace qorin {

// Owner kinds of the load table (not CharacterKind's numbering).
enum PapTableKind : int { kPapHuman = 0, kPapMonster = 1, kPapDemihuman = 2, kPapWeapon = 3 };

// "chara/human/c%04d", "chara/monster/m%04d", "chara/demihuman/d%04d",
// "chara/weapon/w%04d" with the owner id; empty for another kind.
std::string papOwnerPrefix(int tableKind, int ownerId);

// The animation files an owner loads, in animation-record order.
std::vector<std::string> listAnimationPaths(int tableKind, int ownerId, int setNumber);
// The file that holds a named animation of a folder; always a path for table
// kinds 0 to 3 (the owner's own folder when the table has nothing better).
std::string findAnimationPath(int tableKind, int ownerId, int setNumber, std::string_view folder,
                              std::string_view name);

// Whether a listed path still holds the table's "*": a record's name pattern
// written into the path as it stands. Its load is tried and fails, as every
// load of the list is, but it names no file the game lacks.
bool isAnimationPattern(std::string_view path);

// The table's bytes as the lookups read them (empty when it cannot be read).
ByteView papLoadTable();

}  // namespace qorin
