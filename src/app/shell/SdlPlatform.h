#pragma once
// The window layer's platform services on SDL: message boxes and the keyboard
// state the frame's keys are read from.
#include "platform/core/KeyState.h"

namespace qorin::app {

// SDL's message box, with stderr when no display can show one.
void installSdlMessageBoxPresenter();

// The SDL scancode of a Windows virtual key (0 when there is none).
int sdlScancodeForVirtualKey(int virtualKey);
// Whether a key is held, answered from SDL's keyboard state.
KeySource sdlKeySource();

}  // namespace qorin::app
