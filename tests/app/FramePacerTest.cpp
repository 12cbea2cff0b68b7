// Frame pacing on a fake millisecond clock: one frame per 16 ms, sleeping one
// millisecond short, never bunching frames up after falling behind.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/FramePacer.h"

namespace qorin::app {
namespace {

// A clock that moves only when slept on or told to, and whose sleeps may
// oversleep like a real scheduler's.
class FakeClock : public FrameClock {
 public:
  explicit FakeClock(uint32_t start) : now_(start) {}
  uint32_t now() override { return now_; }
  void sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    now_ += ms + oversleep;
  }
  void advance(uint32_t ms) { now_ += ms; }
  uint32_t now_;
  uint32_t oversleep = 0;
  std::vector<uint32_t> sleeps;
};

TEST(FramePacer, SteadyFramesSleepOneMillisecondShort) {
  FakeClock clock(1000);
  FramePacer pacer(clock);
  pacer.waitForFrame();  // the first frame is due at once
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(pacer.nextFrameTime(), 1016u);
  clock.advance(5);  // a frame's work takes 5 ms
  pacer.waitForFrame();
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({10}));  // 1016 - 1005 - 1
  EXPECT_EQ(clock.now_, 1015u);
  EXPECT_EQ(pacer.nextFrameTime(), 1032u);
  clock.advance(16);  // at 1031 the frame is one ms away: no sleep
  pacer.waitForFrame();
  EXPECT_EQ(clock.sleeps.size(), 1u);
  EXPECT_EQ(pacer.nextFrameTime(), 1048u);
}

TEST(FramePacer, FallsBackToNowWhenBehind) {
  struct Case {
    const char* what;
    uint32_t work;  // ms spent after the first frame
    uint32_t next;  // frame time afterwards
  } cases[] = {
      {"exactly at the next frame time", 16, 1016 + 16},
      {"a whole frame late", 32, 1032 + 16},
      {"past the frame after", 40, 1040 + 16},  // starts again from now
      {"long stall", 500, 1500 + 16},     // no run of catch-up frames
  };
  for (const auto& c : cases) {
    FakeClock clock(1000);
    FramePacer pacer(clock);
    pacer.waitForFrame();
    clock.advance(c.work);
    pacer.waitForFrame();
    EXPECT_TRUE(clock.sleeps.empty()) << c.what;
    EXPECT_EQ(pacer.nextFrameTime(), c.next) << c.what;
    // The frame after a stall waits a full frame again.
    pacer.waitForFrame();
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({15})) << c.what;
  }
}

TEST(FramePacer, OversleepingMovesTheFrameTimeOnlyWhenPastIt) {
  FakeClock clock(0);
  FramePacer pacer(clock);
  pacer.waitForFrame();
  clock.oversleep = 1;  // wakes exactly at the frame time
  pacer.waitForFrame();
  EXPECT_EQ(clock.now_, 16u);
  EXPECT_EQ(pacer.nextFrameTime(), 32u);
  clock.oversleep = 3;  // wakes past it
  pacer.waitForFrame();
  EXPECT_EQ(clock.now_, 34u);
  EXPECT_EQ(pacer.nextFrameTime(), 48u);
  clock.oversleep = 20;  // wakes past the frame after: starts again from now
  pacer.waitForFrame();
  EXPECT_EQ(clock.now_, 67u);
  EXPECT_EQ(pacer.nextFrameTime(), 83u);
}

TEST(FramePacer, WrapsWithTheMillisecondCount) {
  FakeClock clock(0xFFFFFFF0u);
  FramePacer pacer(clock);
  pacer.waitForFrame();
  EXPECT_EQ(pacer.nextFrameTime(), 0u);  // wrapped
  clock.advance(4);
  pacer.waitForFrame();
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({11}));
  EXPECT_EQ(pacer.nextFrameTime(), 16u);
  // A start past half the count still frames at once and never sleeps for weeks.
  FakeClock late(0x90000000u);
  FramePacer fresh(late);
  fresh.waitForFrame();
  EXPECT_TRUE(late.sleeps.empty());
}

}  // namespace
}  // namespace qorin::app
