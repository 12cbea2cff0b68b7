#pragma once
// Which character is shown: 1 human, 2 demihuman, 3 monster, 4 weapon, 0 none
// yet. A "ModelChara" row may name another value; it is kept as it is (the
// dialogs show nothing for it).
#include <cstdint>

namespace qorin {

enum CharacterKind : int32_t { kKindNone = 0, kKindHuman = 1, kKindDemihuman = 2, kKindMonster = 3, kKindWeapon = 4 };

}  // namespace qorin
