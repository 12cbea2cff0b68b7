#include "render/FrameState.h"

namespace qorin {

namespace {

struct FrameState {
  std::unique_ptr<CQorinCharactor> character;
  float time = 0.0f;
  std::string animation;
};

// Never destroyed: the character holds device objects, and a destructor run
// after the device and its context are gone would reach a dead context. The
// shell drops the character itself before it releases the device.
FrameState& state() {
  static FrameState* s = new FrameState;
  return *s;
}

}  // namespace

CQorinCharactor* currentCharacter() { return state().character.get(); }

std::unique_ptr<CQorinCharactor>& currentCharacterSlot() { return state().character; }

float& animationTime() { return state().time; }

std::string& requestedAnimation() { return state().animation; }

void resetFrameState() {
  FrameState& s = state();
  s.character.reset();
  s.time = 0.0f;
  s.animation.clear();
}

}  // namespace qorin
