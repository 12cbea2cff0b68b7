#pragma once
// One frame: makes sure the character of the wanted kind exists and has its
// parameter block, picks and advances its animation, sets the camera and the
// scene constants, draws the three render phases (phase 2 into the 512 x 512
// normal texture, phases 6 and 10 into the back buffer) and presents.
#include <cstdint>

#include "render/FrameContext.h"
#include "render/FrameInputs.h"

namespace qorin {

// Nothing at all happens while the draw gate is closed or without a device.
FrameResult renderFrame(FrameContext& frame, const FrameInputs& inputs);

}  // namespace qorin
