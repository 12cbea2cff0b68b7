#pragma once
// What the user set in the window beyond the toolbar and the view's mouse: the
// animation the panel plays and its clock (pause, speed, a time to jump to),
// the camera's vertical pan, and whether the keyboard is typing into a field.
// The viewer's frame inputs are made from it (a member of ViewerState).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/FrameContext.h"

namespace qorin::app {

constexpr float kMinPlaybackSpeed = 0.1f;
constexpr float kMaxPlaybackSpeed = 4.0f;
// The most wall-clock time one frame counts (a quarter second: frames of a
// large character at 8 a second still count whole): after a stall (a
// character loading, the window dragged) the animation goes on from where it
// was instead of leaping ahead.
constexpr float kMaxClockStep = 0.25f;

struct ViewerControls {
  // Clicked in the animation panel; empty: the idle animations, as ever.
  std::string chosenAnimation;
  bool paused = false;
  float speed = 1.0f;
  // A time to show next frame (the slider, Step: the frame's own
  // kAnimationFrameStep on), taken once.
  std::optional<float> jumpTo;
  // The animation time the last drawn frame showed.
  float shownTime = 0.0f;
  // Added to the camera's target height (middle-button pan).
  float targetHeightOffset = 0.0f;
  // A text field has the keyboard: typed digits are not animation keys.
  bool keyboardInText = false;
  // The next frame is saved as a picture with a transparent background.
  bool transparentFrame = false;
  // Which back-buffer pixels the character covered in that frame (rows from
  // the top), for the saved picture's alpha.
  std::vector<uint8_t> coverage;
  int coverageWidth = 0;
  int coverageHeight = 0;
  // When the last frame took its animation time (none before the first).
  std::optional<std::chrono::steady_clock::time_point> lastClockTick;
  // When the game's files were last checked for an update underneath.
  std::chrono::steady_clock::time_point lastGameFilesCheck;
  // View > Sharp picture: the back buffer follows the view's size in pixels.
  bool sharpPicture = false;
  // View > Background colour (0xAARRGGBB); none: the frame's own.
  std::optional<uint32_t> background;
  // The side panel's width as the user dragged it (the window may show it
  // narrower).
  int sidePanelWidth = 320;
};

// The animation time of the next frame: a time to jump to (taken once), the
// time shown while paused, else the time shown plus the wall-clock seconds
// since the last frame (at most kMaxClockStep) times the speed. The window's
// animation so plays at its real speed whatever the frame rate.
float nextAnimationTime(ViewerControls& controls, float elapsedSeconds);

// The wall-clock seconds since the last call (kAnimationFrameStep on the
// first), for nextAnimationTime.
float takeClockTick(ViewerControls& controls, std::chrono::steady_clock::time_point now);

}  // namespace qorin::app
