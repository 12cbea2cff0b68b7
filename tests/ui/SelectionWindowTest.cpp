// The selection dialog in the viewer's window on a private X server (Xvfb),
// over the demo game: choosing another event character in "characterBox"
// changes the character drawn. Skipped when no X server starts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "FreshState.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/UiLayer.h"
#include "app/shell/ViewerFrame.h"
#include "app/shell/ViewerState.h"
#include "archive/GameArchive.h"
#include "platform/core/MessageBox.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "sheets/DataSheet.h"
#include "tools/demo/DemoContent.h"
#include "ui/CharacterBox.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"

namespace qorin::test {
namespace {

TEST(SelectionWindow, ChoosingAnotherEventCharacterChangesThePicture) {
  XvfbServer server;
  std::string why;
  if (!server.start(why)) GTEST_SKIP() << "no X server for the window test: " << why;
  TempDir dir;
  std::string error;
  ASSERT_TRUE(demo::writeDemoGame(dir.folder(), error)) << error;
  FreshState state;
  setArchiveGameFolder(dir.folder());
  ScopedEnv env;
  env.useServer(server);
  std::vector<std::string> boxes;
  setMessageBoxPresenter([&](const std::string& text, const std::string&, unsigned) { boxes.push_back(text); });

  int kindBefore = -1, kindAfter = -1;
  std::string chosenName;
  app::WindowPixels before, beforeAgain, after;
  int drawnBefore = -1, drawnAfter = -1;
  app::ViewerState viewer;
  app::ApplicationHooks hooks;
  hooks.skipGameFolder = true;
  hooks.keepMessageBoxPresenter = true;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
  FrameContext frame;
  hooks.releaseDevice = [&frame] {
    frame.release();
    releaseDevice();
  };
  hooks.renderFrame = [&viewer, &frame] { app::drawViewerFrame(viewer, frame); };
  hooks.afterIdleTurn = [&](int turn) {
    auto* box = static_cast<ui::CharacterBox*>(ui::dialog(ui::DialogId::CharacterBox));
    switch (turn) {
      case 1:
        app::postCommand(app::kCommandSelectModel);
        break;
      case 3:
        kindBefore = ui::characterKind();
        // The dialog is moved out of the way of the picture's comparison.
        ui::hideDialog(ui::DialogId::CharacterBox);
        break;
      case 8:
        viewer.pixelReceiver = [&](const app::WindowPixels& p) { before = p; };
        break;
      case 9:
        drawnBefore = frame.currentCharacter() ? frame.currentCharacter()->kind() : 0;
        viewer.pixelReceiver = [&](const app::WindowPixels& p) { beforeAgain = p; };
        break;
      case 10: {
        // What a click on the list's item hands the dialog.
        ui::ChoiceList& list = box->selection().list(ui::kListEventNpc);
        int glob = -1;
        for (size_t i = 0; i < list.size(); ++i)
          if (list.item(i).text == "Glob") glob = static_cast<int>(i);
        if (glob >= 0) {
          box->selection().select(ui::kListEventNpc, glob);
          chosenName = list.item(glob).text;
        }
        kindAfter = ui::characterKind();
        break;
      }
      case 16:
        drawnAfter = frame.currentCharacter() ? frame.currentCharacter()->kind() : 0;
        viewer.pixelReceiver = [&](const app::WindowPixels& p) { after = p; };
        break;
      case 18:
        app::postQuitMessage(viewer, 3);
        break;
      default:
        break;
    }
    if (turn > 300) app::postQuitMessage(viewer, 99);
  };
  int exitCode = 0;
  {
    [[maybe_unused]] LeakCheckPause driversOnly;
    exitCode = app::runApplication(viewer, hooks);
  }

  ASSERT_EQ(exitCode, 3);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(kindBefore, 1);  // the initial event character, a human
  EXPECT_EQ(chosenName, "Glob");
  EXPECT_EQ(kindAfter, 3);
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  ASSERT_EQ(before.rgba.size(), after.rgba.size());
  ASSERT_FALSE(before.rgba.empty());
  EXPECT_EQ(drawnBefore, 1);
  EXPECT_EQ(drawnAfter, 3);
  ASSERT_EQ(beforeAgain.rgba.size(), before.rgba.size());
  // Pixels of the view (below the toolbar) that differ between two pictures.
  auto changed = [](const app::WindowPixels& a, const app::WindowPixels& b) {
    size_t n = 0;
    const size_t rowBytes = size_t(a.width) * 4;
    for (size_t at = rowBytes * 40; at + 3 < a.rgba.size(); at += 4)
      if (std::abs(a.rgba[at] - b.rgba[at]) + std::abs(a.rgba[at + 1] - b.rgba[at + 1]) +
              std::abs(a.rgba[at + 2] - b.rgba[at + 2]) > 24)
        ++n;
    return n;
  };
  // The new character changes far more of the picture than the animation
  // does from one frame to the next.
  size_t byAnimation = changed(before, beforeAgain);
  size_t byChoice = changed(before, after);
  EXPECT_GT(byChoice, size_t(before.width) * before.height / 100);
  EXPECT_GT(byChoice, 4 * byAnimation) << byAnimation;
}

}  // namespace
}  // namespace qorin::test
