#include "ui/CharacterChoice.h"

namespace qorin::ui {
namespace {

struct Choice {
  int kind = 0;
  HumanParams human{};
  DemihumanParams demihuman{};
  MonsterParams monster{};
  MonsterParams weapon{};
};

Choice& choice() {
  static Choice c;
  return c;
}

}  // namespace

int& characterKind() { return choice().kind; }
HumanParams& humanBlock() { return choice().human; }
DemihumanParams& demihumanBlock() { return choice().demihuman; }
MonsterParams& monsterBlock() { return choice().monster; }
MonsterParams& weaponBlock() { return choice().weapon; }

void resetCharacterChoice() { choice() = Choice{}; }

}  // namespace qorin::ui
