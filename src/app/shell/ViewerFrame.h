#pragma once
// The viewer's frame: its inputs gathered from the viewer's state (draw gate,
// camera, view size, the keys held, the animation clock in wall-clock time)
// and the dialogs (the choice), the frame drawn, and the camera's target
// height and the time shown kept as the frame set them.
#include "render/FrameContext.h"
#include "render/FrameInputs.h"

namespace qorin::app {

struct ViewerState;

// The keyboard is read here and nowhere below the shell: the animation keys
// '1' to '9', Right Shift for the reference pose, Left Shift for no
// deformation. The animation clock moves on by elapsedSeconds of wall-clock
// time (times the speed), the time since the last frame.
FrameInputs viewerFrameInputs(ViewerState& viewer, float elapsedSeconds = 0.0f);

FrameResult drawViewerFrame(ViewerState& viewer, FrameContext& frame);

}  // namespace qorin::app
