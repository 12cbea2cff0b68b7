#pragma once
// What one frame is given and what it gives back. The viewer fills the inputs
// from its camera, its dialogs and the keys held; the headless commands fill
// them from their arguments.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chara/CQorinCharactor.h"
#include "chara/CharacterChoice.h"
#include "render/FrameCamera.h"
#include "render/FrameTimings.h"

namespace qorin {

struct FrameResult;

struct FrameInputs {
  // The draw gate: nothing at all happens while it is closed.
  bool showing = false;
  // The kind to show and its block; the frame prepares the block of that kind
  // in place (derived ids, colours, variant entries), as the dialogs see it.
  CharacterChoice* choice = nullptr;
  // targetHeight is the frame's: it is set from the character's bounds.
  OrbitCamera camera;
  // The view's size in pixels, which the projection's aspect follows;
  // 0 x 0 counts as the back buffer's size.
  int viewWidth = 0;
  int viewHeight = 0;
  // An animation asked for by name; empty: the animation keys held.
  std::string animation;
  // The animation keys held down, bit (key - '0') for the keys '1' to '9'.
  uint32_t heldAnimationKeys = 0;
  PoseOptions pose;
  // Sets the animation clock before the frame; without it the clock goes on
  // from the last frame.
  std::optional<float> time;
  // Finds which back-buffer pixels the character covers (FrameResult's
  // coverage), for pictures whose background is transparent.
  bool transparentBackground = false;
  // Called with the result's coverage as soon as it is read, before Present:
  // whoever saves the presented picture needs that frame's coverage then.
  std::function<void(const FrameResult& result)> coverageReady;
  // Added to the middle of the character's bounds that the camera looks at
  // (the viewer's vertical pan); 0 keeps the target at the middle.
  float targetHeightOffset = 0.0f;
  // The back buffer's clear colour (0xAARRGGBB); none: the frame's own,
  // kFrameBackgroundColour.
  std::optional<uint32_t> background;
};

// The frame's own clear colour of the back buffer (0xAARRGGBB).
constexpr uint32_t kFrameBackgroundColour = 0xFFC0ECE0;

struct FrameResult {
  // The three phases drawn and presented.
  bool drawn = false;
  // The camera's target height as the frame set it.
  float targetHeight = 0.0f;
  // The clock after the frame (advanced by one frame step).
  float time = 0.0f;
  // The animation time the character was posed at in this frame (the clock
  // before its step, wrapped to the animation); 0 when nothing was drawn.
  float shownTime = 0.0f;
  FrameTimings timings;
  // With transparentBackground: one byte per back-buffer pixel, rows from the
  // top, 255 where the character covers the pixel and 0 where only the
  // background shows (alpha for a transparent picture); empty otherwise.
  std::vector<uint8_t> coverage;
  int coverageWidth = 0;
  int coverageHeight = 0;
};

// The bit of an animation key in FrameInputs::heldAnimationKeys.
constexpr uint32_t animationKeyBit(int virtualKey) { return 1u << (virtualKey - '0'); }

}  // namespace qorin
