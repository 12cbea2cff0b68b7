#pragma once
// The viewer's orbit camera (ViewerState's), which the mouse in the view
// turns and zooms; the frame reads it and sets its target height (the type
// and the view it gives are the frame's, render/FrameCamera.h).
#include "render/FrameCamera.h"

namespace qorin::app {

using qorin::OrbitCamera;

constexpr float kPitchLimit = 1.55f;
constexpr float kMinDistance = 0.2f;
constexpr float kMaxDistance = 400.0f;
constexpr float kWheelFactor = 1.1f;
// A drag across the whole view turns by this many radians.
constexpr float kDragTurn = 3.14159f;

}  // namespace qorin::app
