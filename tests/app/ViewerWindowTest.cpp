// The viewer's window on a private X server (Xvfb): the toolbar's third button
// clicked with the mouse shows the character edit dialogs, opens the draw gate
// and sets the human; the device's picture fills the view below the toolbar,
// with the toolbar and dialogs drawn over it. Skipped when no X server starts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FontSandbox.h"
#include "FreshState.h"
#include "WindowTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/Toolbar.h"
#include "app/shell/UiFont.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/UiLayer.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewerState.h"
#include "platform/core/MessageBox.h"
#include "render/RenderDevice.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"

namespace qorin::app {
namespace {

using test::LeakCheckPause;
using test::ScopedEnv;
using test::XvfbServer;

// The clear colour of the view's picture, in the 0xAARRGGBB form that argbAt builds, so a sampled
// pixel can be compared with it directly.
constexpr uint32_t kBackground = 0xFFC0ECE0u;

// The view's picture: the background colour, presented through the device.
void backgroundFrame(const ViewerState& viewer) {
  // With the draw gate closed or no device, this hook neither clears nor presents, so a
  // background-coloured pixel can only come from an open gate.
  if (viewer.viewState != kViewStateShowing || !renderDevice()) return;
  // Clears colour and depth together with kBackground, depth 1.0 and stencil 0, so nothing from an
  // earlier frame is left behind.
  renderDevice()->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  presentFrame();
}

// Builds an SDL event aimed at the viewer's own window and queues it, so the application's event
// loop takes it like real mouse input. Motion fills the motion fields, and any other type is
// treated as a left-button press or release.
void pushMouse(const ViewerState& viewer, Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  // The window ID lets the application match the event to its window; an event with a different ID
  // would not be taken as input to this window.
  Uint32 window = SDL_GetWindowID(viewer.window);
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = window;
    e.motion.x = static_cast<int>(x);
    // SDL2 event positions are whole pixels, so a centre such as 12.5 becomes 12. That still lies
    // inside the button.
    e.motion.y = static_cast<int>(y);
  } else {
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    // The press or release state follows the event type, so the one helper serves both the down
    // and the up event.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
  }
  // SDL_PushEvent copies the event into SDL's queue, so the local event can go out of scope at
  // once.
  SDL_PushEvent(&e);
}

// Reads tightly packed RGBA with a row stride of width * 4. For x=200, y=100 and width 640 the
// offset is (100*640+200)*4 = 256800. Alpha is replaced by 0xFF, so the result matches kBackground
// whatever alpha the capture holds.
uint32_t argbAt(const WindowPixels& p, int x, int y) {
  const uint8_t* q = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
  return 0xFF000000u | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
}

// One X server serves the whole suite. Each test gets its own FreshState, ViewerState and list of
// message boxes.
class ViewerWindow : public ::testing::Test {
 protected:
  // Starts the server once per suite. If it fails, server_ stays null and why_ holds the reason,
  // which each test prints as it skips.
  static void SetUpTestSuite() {
    server_ = new XvfbServer;
    if (!server_->start(why_)) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    // After a failed start server_ is already null, and deleting null does nothing.
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // Collects each message box's text instead of showing it. The hooks' keepMessageBoxPresenter
    // flag asks the application to leave this presenter in place.
    setMessageBoxPresenter([this](const std::string& text, const std::string&, unsigned) { boxes_.push_back(text); });
  }
  // On the test's X server; false (the test skips) when there is none.
  bool useServer(ScopedEnv& env) {
    if (!server_) return false;
    env.useServer(*server_);
    return true;
  }

  static XvfbServer* server_;
  static std::string why_;
  test::FreshState state;
  ViewerState viewer_;
  std::vector<std::string> boxes_;
};

XvfbServer* ViewerWindow::server_ = nullptr;
std::string ViewerWindow::why_;

TEST_F(ViewerWindow, ToolbarClickShowsDialogsAndThePictureUnderTheToolbar) {
  ScopedEnv env;
  if (!useServer(env)) GTEST_SKIP() << "no X server for the window test: " << why_;

  // 3002: character edit, where the first frame drew it (its width follows
  // its label's).
  float bx = 0, by = 0;
  // -1 marks "never recorded", so a turn that never came fails the checks instead of passing by
  // chance.
  int kindAfterClick = -1, stateAfterClick = -1;
  std::string shownAfterClick, title;
  int width = 0, height = 0;
  Uint32 flags = 0;
  WindowPixels shot;
  ApplicationHooks hooks;
  // The hooks run the application without a game folder, with the real device, and with a frame
  // that only clears to kBackground.
  hooks.skipGameFolder = true;
  hooks.keepMessageBoxPresenter = true;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
  hooks.releaseDevice = [] { releaseDevice(); };
  hooks.renderFrame = [this] { backgroundFrame(viewer_); };
  // Called with the count of each idle turn. Steps are tied to turn numbers so that events pushed
  // on one turn are handled on a later one before anything is read.
  hooks.afterIdleTurn = [&](int turn) {
    switch (turn) {
      case 1:
        // Turn 1 records the window's title, size and flags once it exists, for the checks after
        // the loop.
        title = SDL_GetWindowTitle(viewer_.window);
        SDL_GetWindowSize(viewer_.window, &width, &height);
        flags = SDL_GetWindowFlags(viewer_.window);
        break;
      case 2:
        // Before any toolbar command the gate is still 0, so no picture is drawn yet.
        EXPECT_EQ(viewer_.viewState, 0) << "nothing is shown before a toolbar command";
        {
          // The index is zero-based, so 2 is the third button. The click aims at its centre as the
          // first frame laid it out.
          const ToolbarButtonRect button = toolbarButtonRect(2);
          bx = button.x + button.width / 2;
          by = button.y + button.height / 2;
        }
        // Motion comes before the press so the toolbar sees the cursor over the button. The
        // release waits until turn 4, so press and release are handled on separate turns.
        pushMouse(viewer_, SDL_MOUSEMOTION, bx, by);
        pushMouse(viewer_, SDL_MOUSEBUTTONDOWN, bx, by);
        break;
      case 4:
        pushMouse(viewer_, SDL_MOUSEBUTTONUP, bx, by);
        break;
      case 7:
        // By turn 7 the click has had turns to take effect. The check reads the kind, the gate and
        // the names of the visible dialogs in dialog order.
        kindAfterClick = ui::characterKind();
        stateAfterClick = viewer_.viewState;
        for (int i = 0; i < ui::kDialogCount; ++i)
          if (ui::dialogAt(i)->visible()) shownAfterClick += ui::dialogAt(i)->name() + " ";
        // Move the cursor away so no button shows as hovered in the picture.
        pushMouse(viewer_, SDL_MOUSEMOTION, 630, 470);
        break;
      case 9:
        // Installed at turn 9, after the cursor was moved away. The receiver is given window
        // pixels as drawn; shot is captured by reference and outlives runApplication.
        viewer_.pixelReceiver = [&](const WindowPixels& p) { shot = p; };
        break;
      case 10:
        // Code 7 is checked as the exit code, which shows the loop ended through this message and
        // not through the guard.
        postQuitMessage(viewer_, 7);
        break;
      default:
        break;
    }
    // Past turn 200 the loop is ended with 99, so a run that never reaches turn 10 fails instead
    // of hanging.
    if (turn > 200) postQuitMessage(viewer_, 99);  // never hang the suite
  };
  int exitCode = 0;
  {
    // The pause object lives exactly as long as the application run.
    [[maybe_unused]] LeakCheckPause pause;
    exitCode = runApplication(viewer_, hooks);
  }

  EXPECT_EQ(exitCode, 7) << "the quit message's code";
  // gtest evaluates the streamed message only on failure, so front() is reached only when boxes_
  // is not empty.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(renderDevice(), nullptr) << "the device is released after the loop";
  EXPECT_EQ(title, "Qorin Model Viewer Ver.16.11.01.0");
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_EQ(kindAfterClick, 1);
  EXPECT_EQ(stateAfterClick, kViewStateShowing);
  EXPECT_EQ(shownAfterClick, "PcBox EquipBox ");

  // The capture covers the whole window, tightly packed at four bytes a pixel.
  ASSERT_EQ(shot.width, kMainWindowWidth);
  ASSERT_EQ(shot.height, kMainWindowHeight);
  ASSERT_EQ(shot.rgba.size(), size_t(kMainWindowWidth) * kMainWindowHeight * 4);
  std::set<uint32_t> colours;
  // Sampling every third pixel in each direction is enough to find the toolbar's and the dialogs'
  // colours.
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) colours.insert(argbAt(shot, x, y));
  EXPECT_GT(colours.size(), 8u) << "a picture, not one flat colour";
  // The view below the toolbar shows the device's picture; the dialogs lie in
  // the side panel beside it, the status line under it.
  EXPECT_EQ(argbAt(shot, 200, 100), kBackground);
  EXPECT_EQ(argbAt(shot, 20, 440), kBackground);
  EXPECT_NE(argbAt(shot, 600, 100), kBackground);
  EXPECT_NE(argbAt(shot, 20, 470), kBackground);
  // The toolbar is drawn over the top, not the picture.
  EXPECT_NE(argbAt(shot, 400, 2), kBackground);
  // The clicked button's centre shows the toolbar, not the background.
  EXPECT_NE(argbAt(shot, static_cast<int>(bx), static_cast<int>(by)), kBackground);
}

TEST_F(ViewerWindow, AFailedDeviceIsReportedOnceAndTheLoopRunsOn) {
  ScopedEnv env;
  if (!useServer(env)) GTEST_SKIP() << "no X server for the window test: " << why_;
  int turns = 0, releases = 0;
  WindowPixels shot;
  ApplicationHooks hooks;
  hooks.skipGameFolder = true;
  hooks.keepMessageBoxPresenter = true;
  // Returning 0 reports a failed device. The loop must still run with the toolbar and dialogs.
  hooks.createDevice = [](SDL_Window*) { return 0; };
  // Counting releases shows the release hook is still called exactly once after the loop, even
  // though creation failed.
  hooks.releaseDevice = [&] { ++releases; };
  hooks.renderFrame = [] {};
  hooks.afterIdleTurn = [&](int turn) {
    turns = turn;
    // The select-model command at turn 2 opens the character box, which is checked after the loop.
    if (turn == 2) postCommand(kCommandSelectModel);
    if (turn == 4) viewer_.pixelReceiver = [&](const WindowPixels& p) { shot = p; };
    if (turn == 5) postQuitMessage(viewer_, 0);
  };
  int exitCode = 0;
  {
    [[maybe_unused]] LeakCheckPause pause;
    exitCode = runApplication(viewer_, hooks);
  }
  EXPECT_EQ(exitCode, 0);
  // Exactly one box is expected, so the failure is reported once and not on every turn.
  EXPECT_EQ(boxes_, std::vector<std::string>({"DirectX 初期化失敗"}));
  // Reaching turn 5 shows the loop kept turning after the failure.
  EXPECT_EQ(turns, 5);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(ui::dialog(ui::DialogId::CharacterBox)->visible());
  // The toolbar and dialogs are still drawn, on a context of the window's own.
  ASSERT_EQ(shot.width, kMainWindowWidth);
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) colours.insert(argbAt(shot, x, y));
  EXPECT_GT(colours.size(), 8u);
}

TEST_F(ViewerWindow, WithoutAJapaneseFontTheWindowSaysSoOnceAndRunsOn) {
  ScopedEnv env;
  if (!useServer(env)) GTEST_SKIP() << "no X server for the window test: " << why_;
  // With no fonts at all, the UI falls back to the built-in font and reports the missing font on
  // stderr, not in a box.
  test::FontSandbox fonts;  // no fonts at all
  int turns = 0;
  bool dialogShown = false;
  ApplicationHooks hooks;
  hooks.skipGameFolder = true;
  hooks.keepMessageBoxPresenter = true;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
  hooks.releaseDevice = [] { releaseDevice(); };
  hooks.renderFrame = [this] { backgroundFrame(viewer_); };
  hooks.afterIdleTurn = [&](int turn) {
    turns = turn;
    if (turn == 2) postCommand(kCommandSelectModel);
    if (turn == 4) dialogShown = ui::dialog(ui::DialogId::CharacterBox)->visible();
    if (turn == 5) postQuitMessage(viewer_, 0);
  };
  int exitCode = 0;
  // Captures stderr for the whole run, so the font message can be counted.
  testing::internal::CaptureStderr();
  {
    [[maybe_unused]] LeakCheckPause pause;
    exitCode = runApplication(viewer_, hooks);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(turns, 5);
  EXPECT_TRUE(dialogShown) << "the dialogs work in the built-in font";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::string message = std::string("qorinview: ") + kNoUiFontMessage + "\n";
  ASSERT_NE(err.find(message), std::string::npos) << err;
  // A second search starting one character past the first match must find nothing, so the message
  // was written exactly once.
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << "said once: " << err;
}

TEST_F(ViewerWindow, WithoutAWindowSystemTheViewerEndsWithCodeOne) {
  struct Case {
    const char* what;
    const char* driver;
    const char* display;
    std::vector<std::string> boxes;
  } cases[] = {
      // No display to talk to: the window classes can't be registered.
      {"no X server", "x11", ":4095", {"RegisterClass failed"}},
      // A video driver without OpenGL windows: no top-level window.
      {"no OpenGL window", "dummy", nullptr, {}},
  };
  // Each case gets its own ScopedEnv, so the driver and display settings of one case do not carry
  // into the next.
  for (const Case& c : cases) {
    ScopedEnv env;
    env.set("SDL_VIDEODRIVER", c.driver);
    env.set("DISPLAY", c.display);
    // The fixture's box list is shared across cases, so it is cleared before each run.
    boxes_.clear();
    bool frameRan = false;
    ApplicationHooks hooks;
    hooks.skipGameFolder = true;
    hooks.keepMessageBoxPresenter = true;
    // No createDevice hook is set. The frame hook must never run, because the run ends before any
    // window exists.
    hooks.renderFrame = [&] { frameRan = true; };
    EXPECT_EQ(runApplication(viewer_, hooks), 1) << c.what;
    EXPECT_EQ(boxes_, c.boxes) << c.what;
    EXPECT_FALSE(frameRan) << c.what;
    // After the failure no window handle is left in the viewer.
    EXPECT_EQ(viewer_.window, nullptr) << c.what;
  }
}

}  // namespace
}  // namespace qorin::app
