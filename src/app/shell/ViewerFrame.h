#pragma once
// The viewer's frame: its inputs gathered from the shell (draw gate, camera,
// view size, the keys held, the animation clock in wall-clock time) and the
// dialogs (the choice), the frame drawn, and the camera's target height kept
// as the frame set it.
#include "render/FrameContext.h"
#include "render/FrameInputs.h"

namespace qorin::app {

// The keyboard is read here and nowhere below the shell: the animation keys
// '1' to '9', Right Shift for the reference pose, Left Shift for no
// deformation. The animation clock moves on by elapsedSeconds of wall-clock
// time (times the speed), the time since the last frame.
FrameInputs viewerFrameInputs(float elapsedSeconds = 0.0f);

FrameResult drawViewerFrame(FrameContext& frame);

}  // namespace qorin::app
