#include "app/shell/ViewerFrame.h"

#include <chrono>

#include "app/shell/ViewerState.h"
#include "archive/GameArchive.h"
#include "platform/core/KeyState.h"
#include "render/RenderFrame.h"
#include "ui/CharacterChoice.h"

namespace qorin::app {

FrameInputs viewerFrameInputs(ViewerState& viewer, float elapsedSeconds) {
  FrameInputs inputs;
  inputs.showing = viewer.viewState == kViewStateShowing;
  inputs.choice = &ui::characterChoice();
  inputs.camera = viewer.camera;
  // The projection follows the view as the window lays it out.
  inputs.viewWidth = viewer.view.width;
  inputs.viewHeight = viewer.view.height;
  ViewerControls& controls = viewer.controls;
  // Digits typed into a field are text, not animation keys.
  if (!controls.keyboardInText && viewer.keys) {
    for (int key = '1'; key <= '9'; ++key)
      if (viewer.keys(key)) inputs.heldAnimationKeys |= animationKeyBit(key);
    inputs.pose.referencePose = viewer.keys(kVkRightShift);
    inputs.pose.noDeformation = viewer.keys(kVkLeftShift);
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
    inputs.coverageReady = [&controls](const FrameResult& result) {
      controls.coverage = result.coverage;
      controls.coverageWidth = result.coverageWidth;
      controls.coverageHeight = result.coverageHeight;
    };
  inputs.background = controls.background;
  return inputs;
}

FrameResult drawViewerFrame(ViewerState& viewer, FrameContext& frame) {
  // A game updated underneath (files replaced, cut or removed) is noticed
  // within a second: the archive starts afresh, so what is read from then on
  // is what is on disk now. A stat of each file read so far, no read.
  ViewerControls& controls = viewer.controls;
  const auto now = std::chrono::steady_clock::now();
  if (now - controls.lastGameFilesCheck >= std::chrono::seconds(1)) {
    controls.lastGameFilesCheck = now;
    reloadArchiveIfFilesChanged();
  }
  FrameResult result = renderFrame(frame, viewerFrameInputs(viewer, takeClockTick(controls, now)));
  if (result.drawn) {
    viewer.camera.targetHeight = result.targetHeight;
    controls.shownTime = result.shownTime;
  }
  return result;
}

}  // namespace qorin::app
