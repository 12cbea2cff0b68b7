/*
 * Moves the viewer's animation clock forward: takeClockTick measures the wall-clock time between
 * frames, and nextAnimationTime turns that into the next animation time.
 */
#include "app/shell/ViewerControls.h"

#include <algorithm>

namespace qorin::app {

float nextAnimationTime(ViewerControls& controls, float elapsedSeconds) {
  if (controls.jumpTo) {
    const float time = *controls.jumpTo;
    controls.jumpTo.reset();
    return time;
  }
  if (controls.paused) return controls.shownTime;
  // A negative step counts as zero. A 2-second stall at speed 1 moves the animation only 0.25
  // seconds.
  const float step = std::clamp(elapsedSeconds, 0.0f, kMaxClockStep);
  return controls.shownTime + controls.speed * step;
}

float takeClockTick(ViewerControls& controls, std::chrono::steady_clock::time_point now) {
  float elapsed = kAnimationFrameStep;
  if (controls.lastClockTick) elapsed = std::chrono::duration<float>(now - *controls.lastClockTick).count();
  controls.lastClockTick = now;
  return elapsed;
}

}  // namespace qorin::app
