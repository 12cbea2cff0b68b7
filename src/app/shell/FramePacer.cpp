#include "app/shell/FramePacer.h"

#include <chrono>
#include <thread>

namespace qorin::app {
namespace {

// Whether a comes before b on the wrapping millisecond count.
bool before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace

uint32_t SteadyFrameClock::now() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SteadyFrameClock::sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FramePacer::waitForFrame() {
  uint32_t now = clock_.now();
  if (!started_) {
    // The first frame is due at once, whatever the count says.
    started_ = true;
    next_ = now;
  }
  if (before(now, next_)) {
    uint32_t ahead = next_ - now;
    if (ahead > 1) clock_.sleep(ahead - 1);
    now = clock_.now();
  }
  next_ += kFrameMilliseconds;
  if (!before(now, next_)) next_ = now + kFrameMilliseconds;
}

}  // namespace qorin::app
