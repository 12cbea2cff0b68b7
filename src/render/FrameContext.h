#pragma once
// What the frame keeps between frames: the character it shows (made, kept or
// replaced as the wanted kind changes), the animation clock, the per-frame
// device objects and the last frame's timings. The viewer owns one; a batch
// or a test makes as many as it likes. Release it before the device goes when
// the device's objects must be gone by then (they keep the device alive).
#include <memory>

#include "chara/CQorinCharactor.h"
#include "render/FrameResources.h"
#include "render/FrameTimings.h"

namespace qorin {

// What the animation clock advances by per drawn frame (a sixtieth of a
// second, whatever the frame really took).
constexpr float kAnimationFrameStep = 1.0f / 60.0f;

class FrameContext {
 public:
  // The character the frame owns; null until a frame made one.
  CQorinCharactor* currentCharacter() const { return character_.get(); }
  std::unique_ptr<CQorinCharactor>& characterSlot() { return character_; }

  // Seconds into the current animation; advances by kAnimationFrameStep per
  // drawn frame.
  float animationTime() const { return time_; }
  void setAnimationTime(float time) { time_ = time; }

  FrameResources& resources() { return resources_; }
  const FrameTimings& lastTimings() const { return timings_; }
  FrameTimings& timings() { return timings_; }

  // Drops the character and the frame's device objects.
  void release() {
    character_.reset();
    resources_.release();
  }

 private:
  std::unique_ptr<CQorinCharactor> character_;
  float time_ = 0.0f;
  FrameResources resources_;
  FrameTimings timings_;
};

}  // namespace qorin
