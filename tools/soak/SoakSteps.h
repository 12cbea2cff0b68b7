#pragma once
// The ways a character comes to be shown, as the soak run takes them in turn:
// every kind chosen directly, and every selection dialog's apply path over
// the demo game's sheets.
#include <string>
#include <vector>

#include "chara/CharacterChoice.h"

namespace qorin::soak {

struct SoakStep {
  std::string name;
  // Fills the choice as its path does; false when the path chose nothing.
  bool (*apply)(CharacterChoice& choice);
};

const std::vector<SoakStep>& soakSteps();

}  // namespace qorin::soak
