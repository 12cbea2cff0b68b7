#pragma once
// One frame of the viewer: makes sure the character of the wanted kind exists
// and has the dialogs' parameter block, picks and advances its animation, sets
// the camera and the scene constants, draws the three render phases (phase 2
// into the 512 x 512 normal texture, phases 6 and 10 into the back buffer) and
// presents. The shell calls it on every paced idle turn.
#include <functional>

namespace qorin {

// Nothing at all happens while the draw gate is closed or without a device.
void renderFrame();

// Destroys the character and whatever the frame keeps on the device; the
// shell calls it after the message loop, before it releases the device.
void releaseFrameState();

// The view window's client size (GetClientRect), which the projection's aspect
// ratio follows. The shell installs a source that reports the view's current
// size; without one the view counts as the back buffer's 1024 x 1024.
using ViewClientSizeSource = std::function<void(int& width, int& height)>;
void setViewClientSizeSource(ViewClientSizeSource source);
void resetViewClientSizeSource();

}  // namespace qorin
