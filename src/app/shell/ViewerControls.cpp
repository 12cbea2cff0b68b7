#include "app/shell/ViewerControls.h"

#include "platform/core/ProcessContext.h"

namespace qorin::app {

ViewerControls& viewerControls() { return currentContext().get<ViewerControls>(); }

std::optional<float> nextAnimationTime(ViewerControls& controls) {
  if (controls.jumpTo) {
    const float time = *controls.jumpTo;
    controls.jumpTo.reset();
    return time;
  }
  if (controls.paused) return controls.shownTime;
  if (controls.speed != 1.0f) return controls.shownTime + controls.speed * kAnimationFrameStep;
  return std::nullopt;
}

}  // namespace qorin::app
