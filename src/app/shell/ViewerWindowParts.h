#pragma once
// The viewer's window around the frame: the frame drawn each idle turn, the
// File menu's Export..., the animation panel, the View menu's camera fit and
// panel switch, the status line's facts and the hint of an empty view. Fills
// the hooks of runApplication for one FrameContext.
#include <string>

#include "app/shell/AnimationPanel.h"
#include "app/shell/Application.h"
#include "app/shell/ExportMenu.h"
#include "chara/CharacterChoice.h"
#include "platform/gfx/Device.h"
#include "render/FrameContext.h"

namespace qorin::app {

class ViewerWindowParts {
 public:
  explicit ViewerWindowParts(FrameContext& frame) : frame_(frame) {}

  // Sets every hook but the device's and the tests'.
  void install(ApplicationHooks& hooks);

  // The status line's facts of the frame (character, animation, triangles,
  // the last file that failed, the export's word).
  void statusFacts(StatusFacts& facts) const;
  // Why the view is empty, or "".
  std::string viewHint() const;
  // Fits the camera to the character's bounds (nothing without one).
  void frameCharacter();

  AnimationPanel& animationPanel() { return panel_; }
  bool lastFrameDrawn() const { return lastDrawn_; }

 private:
  void drawBackgroundMenu();
  void fitBackBuffer(gfx::Device& device);

  FrameContext& frame_;
  ExportMenu export_;
  AnimationPanel panel_;
  bool lastDrawn_ = false;
  uint64_t primitivesBefore_ = 0;
  uint64_t lastTriangles_ = 0;
};

// What is shown, by kind and ids ("Human c0101 hair 1 face 1").
std::string describeChoice(const CharacterChoice& choice);

}  // namespace qorin::app
