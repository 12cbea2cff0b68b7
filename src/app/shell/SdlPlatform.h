#pragma once
// The window layer's platform services on SDL: message boxes, the keyboard
// state behind isKeyDown, and the folder browser behind chooseFolder.
namespace qorin::app {

// SDL's message box, with stderr when no display can show one.
void installSdlMessageBoxPresenter();

// The SDL scancode of a Windows virtual key (0 when there is none).
int sdlScancodeForVirtualKey(int virtualKey);
// isKeyDown answered from SDL's keyboard state.
void installSdlKeySource();

}  // namespace qorin::app
