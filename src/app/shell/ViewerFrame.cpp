#include "app/shell/ViewerFrame.h"

#include <chrono>

#include "app/shell/OrbitCamera.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewState.h"
#include "app/shell/ViewerControls.h"
#include "archive/GameArchive.h"
#include "platform/core/KeyState.h"
#include "render/RenderFrame.h"
#include "ui/CharacterChoice.h"

namespace qorin::app {

FrameInputs viewerFrameInputs(float elapsedSeconds) {
  FrameInputs inputs;
  inputs.showing = viewState() == kViewStateShowing;
  inputs.choice = &ui::characterChoice();
  inputs.camera = orbitCamera();
  // The projection follows the view's client area as the window lays it out.
  inputs.viewWidth = viewMouseState().clientWidth;
  inputs.viewHeight = viewMouseState().clientHeight;
  ViewerControls& controls = viewerControls();
  // Digits typed into a field are text, not animation keys.
  if (!controls.keyboardInText) {
    for (int key = '1'; key <= '9'; ++key)
      if (isKeyDown(key)) inputs.heldAnimationKeys |= animationKeyBit(key);
    inputs.pose.referencePose = isKeyDown(kVkRightShift);
    inputs.pose.noDeformation = isKeyDown(kVkLeftShift);
  }
  // The panel's animation plays where the idle ones would; held keys still
  // take over.
  if (inputs.heldAnimationKeys == 0) inputs.animation = controls.chosenAnimation;
  inputs.time = nextAnimationTime(controls, elapsedSeconds);
  inputs.targetHeightOffset = controls.targetHeightOffset;
  inputs.transparentBackground = controls.transparentFrame;
  // The picture is saved as this frame is presented: its coverage must be
  // there by then, not after the frame.
  if (controls.transparentFrame)
    inputs.coverageReady = [](const FrameResult& result) {
      ViewerControls& c = viewerControls();
      c.coverage = result.coverage;
      c.coverageWidth = result.coverageWidth;
      c.coverageHeight = result.coverageHeight;
    };
  inputs.background = controls.background;
  return inputs;
}

FrameResult drawViewerFrame(FrameContext& frame) {
  // A game updated underneath (files replaced, cut or removed) is noticed
  // within a second: the archive starts afresh, so what is read from then on
  // is what is on disk now. A stat of each file read so far, no read.
  ViewerControls& controls = viewerControls();
  const auto now = std::chrono::steady_clock::now();
  if (now - controls.lastGameFilesCheck >= std::chrono::seconds(1)) {
    controls.lastGameFilesCheck = now;
    reloadArchiveIfFilesChanged();
  }
  FrameResult result = renderFrame(frame, viewerFrameInputs(takeClockTick(controls, now)));
  if (result.drawn) {
    orbitCamera().targetHeight = result.targetHeight;
    viewerControls().shownTime = result.time - kAnimationFrameStep;
  }
  return result;
}

}  // namespace qorin::app
