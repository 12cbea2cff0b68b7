#pragma once
// One frame every 16 milliseconds: the loop sleeps one millisecond short of
// the next frame time, and when it is behind it starts again from now instead
// of drawing frames in a burst to catch up.
#include <cstdint>

namespace qorin::app {

constexpr uint32_t kFrameMilliseconds = 16;

// The millisecond clock (timeGetTime and Sleep); it wraps like a 32-bit count.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual uint32_t now() = 0;
  virtual void sleep(uint32_t milliseconds) = 0;
};

// The process's steady clock.
class SteadyFrameClock : public FrameClock {
 public:
  uint32_t now() override;
  void sleep(uint32_t milliseconds) override;
};

class FramePacer {
 public:
  explicit FramePacer(FrameClock& clock) : clock_(clock) {}
  // Waits until the next frame is due and moves the frame time on.
  void waitForFrame();
  uint32_t nextFrameTime() const { return next_; }

 private:
  FrameClock& clock_;
  uint32_t next_ = 0;
  bool started_ = false;
};

}  // namespace qorin::app
