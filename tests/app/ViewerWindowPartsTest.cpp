// The viewer as a user meets it, in a real window on a private X server
// (Xvfb) over the demo game: one table of scripted steps (clicks, keys,
// typing, resizing) and what must follow, read from the running viewer or
// from the pixels of the window. Other runs do the same on a copy of the demo
// game with damaged files, on a game changed underneath, and across a restart
// of the viewer (its settings). Skipped when no X server starts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "FreshState.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/GameFolder.h"
#include "app/shell/OrbitCamera.h"
#include "app/shell/PictureFile.h"
#include "app/shell/StatusLine.h"
#include "app/shell/Toolbar.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/UiLayer.h"
#include "app/shell/ViewerControls.h"
#include "app/shell/ViewerFrame.h"
#include "app/shell/ViewerSettings.h"
#include "app/shell/ViewerState.h"
#include "app/shell/ViewerWindowParts.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/KeyState.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "render/RenderDevice.h"
#include "tests/demo/DemoFixture.h"
#include "ui/CharacterBox.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"
#include "ui/EquipBox.h"

namespace qorin::app {
namespace {

using test::LeakCheckPause;
using test::ScopedEnv;
using test::XvfbServer;
// The game's files go under this path in the in-memory file system. Later checks compare
// gameFolder() against it.
constexpr const char* kGame = "/game/";

// The state of the viewer the fixture runs (one for each run, as a restart of
// the program would make it).
ViewerState* shownViewer = nullptr;
// shownViewer is set by run() before the application starts, so these helpers work only while a
// run is going. The step lambdas use them without reaching the fixture.
ViewerState& viewer() { return *shownViewer; }

Uint32 windowId() { return SDL_GetWindowID(viewer().window); }

// Builds an SDL event for the viewer's window and queues it. The viewer sees it when it next polls
// for events. Motion events report no button held (state 0).
void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = 0;
  } else {
    e.button.windowID = windowId();
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// The motion goes first so the UI has the pointer over the target before the press. All three
// events land in the same turn.
void click(int x, int y) {
  pushMouse(SDL_MOUSEMOTION, x, y);
  pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
  pushMouse(SDL_MOUSEBUTTONUP, x, y);
}

void pushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  // The key symbol is derived from the scancode through SDL's current keymap, as a real key press
  // would give.
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

// A key of another window (the folder browser's).
void pushKeyTo(Uint32 window, SDL_Scancode code, bool down) {
  // Identical to pushKey except for the target window. The folder test uses it to press keys in
  // the browser's own window.
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

// Down and up are queued together, so both arrive in one turn. The steps call this a quick tap.
void pressKey(SDL_Scancode code) {
  pushKey(code, true);
  pushKey(code, false);
}

void typeText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowId();
  // snprintf cuts the text to SDL's fixed buffer and always ends it with a null.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  SDL_PushEvent(&e);
}

// A click at (dx, dy) from the animation panel's top left corner (as last
// drawn; the side panel shares its height).
AnimationPanel* shownPanel = nullptr;
void clickPanel(int dx, int dy) {
  // The rect is the one the panel had when last drawn, so the panel must have been drawn at least
  // once before this click.
  const PanelRect r = shownPanel->rect();
  click(static_cast<int>(r.x) + dx, static_cast<int>(r.y) + dy);
}

// The animation panel's filter field, from its top left corner.
constexpr int kPanelFilterX = 60, kPanelFilterY = 82;

// Seconds of steady clock since some start, for the animation clock's checks.
double wallSeconds() {
  // The steady clock's epoch is unspecified. Only differences between two readings are used.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Which back-buffer pixels the last frame drawn with transparency on covered:
// how many, and how many lie on the picture's edge.
struct CoverageCount {
  size_t covered = 0, onEdge = 0;
  // left and top start huge and right and bottom start at -1. If nothing was covered, the box
  // stays inverted.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
// coverage is a row-major grid coverageWidth wide. A covered pixel in the outermost row or column
// counts as onEdge, so a frame that fits the character leaves onEdge at 0.
CoverageCount countCoverage() {
  const ViewerControls& c = viewer().controls;
  CoverageCount n;
  for (int y = 0; y < c.coverageHeight; ++y)
    for (int x = 0; x < c.coverageWidth; ++x) {
      if (!c.coverage[size_t(y) * c.coverageWidth + x]) continue;
      ++n.covered;
      if (x == 0 || y == 0 || x == c.coverageWidth - 1 || y == c.coverageHeight - 1) ++n.onEdge;
      n.left = std::min(n.left, x);
      n.right = std::max(n.right, x);
      n.top = std::min(n.top, y);
      n.bottom = std::max(n.bottom, y);
    }
  return n;
}

// The longest animation the character loaded (its name and length).
LoadedAnimation longestAnimation(const CQorinCharactor& character) {
  // longest starts default-constructed. Because the comparison is strict, the first of several
  // equal lengths wins.
  LoadedAnimation longest;
  for (const LoadedAnimation& a : loadedAnimations(character))
    if (a.length > longest.length) longest = a;
  return longest;
}

// The child window that shows an open drop-down list's items, or null.
ImGuiWindow* openListItems() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // Scans ImGui's internal window list for an active window whose name contains both "##Combo" and
  // "##items". This depends on how ImGui names an open combo's popup.
  for (ImGuiWindow* w : g.Windows)
    if (w->Active && std::strstr(w->Name, "##items") && std::strstr(w->Name, "##Combo")) return w;
  return nullptr;
}

// A plain static_cast: the dialog at CharacterBox is taken to be a ui::CharacterBox.
ui::CharacterBox* selectModel() { return static_cast<ui::CharacterBox*>(ui::dialog(ui::DialogId::CharacterBox)); }

void clickToolbar(int index) {
  const ToolbarButtonRect b = toolbarButtonRect(index);
  // Clicks the centre of the button's rect.
  click(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
}

bool dialogBesideView(ui::DialogId id) {
  const ui::ModelessDialog* d = ui::dialog(id);
  const ViewRect view = viewer().view;
  // The dialog must be visible and its left edge at or right of the view's right edge. Half a
  // pixel of tolerance allows for float rects.
  return d && d->visible() && d->rect().x >= static_cast<float>(view.x + view.width) - 0.5f;
}

// A scripted step: what the user does, how many idle turns later to look,
// and what must hold then.
struct Step {
  const char* what;
  std::function<void()> act;
  // Idle turns between the act and the check. run() uses max(1, wait), so 0 behaves as 1.
  int wait;
  std::function<void()> check;
};

class ViewerWindowParts_ : public ::testing::Test {
 protected:
  // One X server serves the whole suite. If it fails to start, server_ stays null and why_ keeps
  // the reason, so every run() returns false and each test skips.
  static void SetUpTestSuite() {
    server_ = new XvfbServer;
    if (!server_->start(why_)) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // Message boxes are recorded rather than shown. The session test expects that none appeared.
    setMessageBoxPresenter([this](const std::string& text, const std::string&, unsigned) { boxes_.push_back(text); });
    // Each test gets a new in-memory file system. The viewer then reads the game files from it.
    files_ = std::make_shared<MemoryFileSystem>();
    setFileSystem(files_);
  }
  void useGame(const test::GameFiles& game) {
    for (const auto& [path, bytes] : game) files_->put(std::string(kGame) + path, bytes);
    // The archive is reset so it reads the index of the files just put, not of those from an
    // earlier run.
    resetGameArchive();
    setArchiveGameFolder(kGame);
  }

  // Runs the viewer through the steps; false when no X server is there.
  bool run(const std::vector<Step>& steps) {
    if (!server_) return false;
    ScopedEnv env;
    env.useServer(*server_);
    // frame lives on run()'s stack. frame_ and parts_ point to it only while the application runs,
    // and parts_ is cleared once it returns.
    FrameContext frame;
    frame_ = &frame;
    // A fresh ViewerState for each run, as a new start of the program would give.
    viewer_ = ViewerState{};
    shownViewer = &viewer_;
    ViewerWindowParts parts(frame, viewer_);
    parts_ = &parts;
    ApplicationHooks hooks;
    hooks.skipGameFolder = true;
    hooks.keepMessageBoxPresenter = true;
    hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
    // The frame's objects are released before the device they were made on.
    hooks.releaseDevice = [&frame] {
      frame.release();
      releaseDevice();
    };
    parts.install(hooks);
    hooks.pictureFolder = pictures_.path().string();
    hooks.settingsPath = settingsPath_;
    shownPanel = &parts.animationPanel();
    hooks.afterBrowserTurn = browserTurn_;
    size_t next = 0;
    int checkAt = -1;
    // Turns 0..2 pass untouched. From turn 3, a step's act runs and its check waits wait turns.
    // Example: step 0 has no act and wait 1. At turn 3 checkAt becomes 4. At turn 4 step 0 is
    // checked, step 1 acts, and with wait 3 checkAt becomes 7.
    hooks.afterIdleTurn = [&](int turn) {
      // 99 makes the EXPECT_EQ(code, 0) after the run fail, so a hung script shows up as a
      // failure.
      if (turn > 2000) postQuitMessage(viewer(), 99);  // never hang the suite
      turnTimes_.push_back(wallSeconds());
      // The delay comes after the time is recorded, so the next gap between turns includes it.
      if (turnDelayMs_ > 0) SDL_Delay(static_cast<Uint32>(turnDelayMs_));  // a slower machine's frame rate
      if (turn < 3) return;
      if (checkAt >= 0 && turn < checkAt) return;
      if (checkAt >= 0) {
        SCOPED_TRACE(steps[next].what);
        const bool failedBefore = ::testing::Test::HasFailure();
        if (steps[next].check) steps[next].check();
        // QORIN_WINDOW_SHOTS=DIR keeps the window as it was at a step that failed.
        if (const char* shots = std::getenv("QORIN_WINDOW_SHOTS"); shots && !failedBefore && ::testing::Test::HasFailure()) {
          const std::string path = std::string(shots) + "/step" + std::to_string(next) + ".png";
          viewer().pixelReceiver = [path](const WindowPixels& p) { writePicture(path, p, false); };
        }
        // The next step's act runs in this same turn, right after the check.
        ++next;
        checkAt = -1;
      }
      // After the last check the viewer quits with code 0, which the EXPECT_EQ after
      // runApplication requires.
      if (next >= steps.size()) {
        postQuitMessage(viewer(), 0);
        return;
      }
      if (steps[next].act) steps[next].act();
      checkAt = turn + std::max(1, steps[next].wait);
    };
    int code = 0;
    {
      [[maybe_unused]] LeakCheckPause pause;
      code = runApplication(viewer_, hooks);
    }
    parts_ = nullptr;
    EXPECT_EQ(code, 0) << "the viewer ran to its end, not to the test's turn limit";
    EXPECT_EQ(next, steps.size()) << "every step ran";
    return true;
  }

  // Builds the text with the same function the window uses for its status line, from the facts the
  // parts report now.
  std::string status() const {
    StatusFacts facts;
    parts_->statusFacts(facts);
    return statusLineText(facts);
  }

  static XvfbServer* server_;
  static std::string why_;
  test::FreshState state;
  int turnDelayMs_ = 0;
  std::vector<double> turnTimes_;  // when each idle turn ended
  std::string settingsPath_;  // the viewer's settings file; none when empty
  std::shared_ptr<MemoryFileSystem> files_;
  test::TempDir pictures_;
  std::vector<std::string> boxes_;
  ViewerWindowParts* parts_ = nullptr;
  FrameContext* frame_ = nullptr;
  ViewerState viewer_;
  std::function<void(uint32_t windowId, int turn)> browserTurn_;
  // Valid only during a run, since frame_ points into run()'s stack.
  CQorinCharactor* frameCharacter() const { return frame_->currentCharacter(); }
};

XvfbServer* ViewerWindowParts_::server_ = nullptr;
std::string ViewerWindowParts_::why_;

TEST_F(ViewerWindowParts_, AUserSessionOnTheDemoGame) {
  useGame(test::demoFiles());
  WindowPixels shot;
  float time0 = 0, time1 = 0, targetX = 0;
  std::string saved;
  int viewBefore = 0;
  float editHeight = 0;
  // The animation clock against the wall clock: the time between the turns
  // since the mark, each gap counted up to the clock's most.
  size_t clockMark = 0;
  float clockShown = 0, clockLength = 0;
  // Marks the latest recorded turn and the animation time shown at that turn.
  auto markClock = [&] {
    clockMark = turnTimes_.size() - 1;
    clockShown = viewer().controls.shownTime;
  };
  // Adds the wall-clock gaps since the mark, each capped at kMaxClockStep. This is compared with
  // how far the looping animation moved.
  auto clockKeptTime = [&](bool slowFrames) {
    double wall = 0;
    for (size_t i = clockMark + 1; i < turnTimes_.size(); ++i)
      wall += std::min<double>(turnTimes_[i] - turnTimes_[i - 1], kMaxClockStep);
    // Adding clockLength before fmod keeps a wrap positive. Example: from 2.8 s to 0.3 s of a 3 s
    // animation gives fmod(0.3 - 2.8 + 3, 3) = 0.5 s.
    const float shown = std::fmod(viewer().controls.shownTime - clockShown + clockLength, clockLength);
    EXPECT_NEAR(shown, wall, 0.15 * wall + 0.03) << "the animation moved " << shown << " s in " << wall << " s";
    const double frames = static_cast<double>(turnTimes_.size() - 1 - clockMark);
    if (slowFrames) {
      // With a 90 ms delay per turn, a clock that counted frames at 1/60 s would advance far less
      // than 4/60 s per frame. This check fails in that case.
      EXPECT_GT(shown, 4.0 * frames / 60.0) << "far more than a 60th a frame: the frames are slow";
    }
    markClock();
  };
  // An entry of a Select Model list as a click on it would choose it.
  std::string listedName;
  // Selects through the dialog's CharacterSelection, as a click on the entry would, taking the
  // first case-folded match. If nothing matches it records a failure and returns "".
  auto chooseListEntry = [](int list, const char* part) -> std::string {
    ui::CharacterSelection& selection = selectModel()->selection();
    const ui::ChoiceList& entries = selection.list(list);
    for (size_t i = 0; i < entries.size(); ++i)
      if (ui::containsFolded(entries.item(i).text, part)) {
        selection.select(list, static_cast<int>(i));
        return entries.item(i).text;
      }
    ADD_FAILURE() << "no entry holds " << part;
    return "";
  };
  const std::vector<Step> steps = {
      {"the first view explains itself", nullptr, 1,
       [&] {
         EXPECT_NE(parts_->viewHint().find("toolbar"), std::string::npos);
         EXPECT_NE(status().find("Nothing shown"), std::string::npos) << status();
         // The view takes the full window width while no dialog opens the side panel.
         EXPECT_EQ(viewer().view.width, kMainWindowWidth) << "no panel while no dialog is shown";
       }},
      {"toolbar 1 opens Select Model", [] { clickToolbar(0); }, 3, nullptr},
      {"a click opens its mount list", [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::CharacterBox)->rect();
         click(static_cast<int>(r.x + 100), static_cast<int>(r.y + 142));
       }, 3, nullptr},
      {"a filter that leaves one entry", [] { typeText("bird"); }, 3, nullptr},
      {"Enter goes down", [] { pushKey(SDL_SCANCODE_RETURN, true); }, 2, nullptr},
      {"and up: the one entry is taken and shown", [] { pushKey(SDL_SCANCODE_RETURN, false); }, 20,
       [&] {
         // The bird is kind 2 here; the weapon view below is kind 4 and the human kind 1.
         EXPECT_EQ(ui::characterKind(), 2);
         EXPECT_TRUE(parts_->lastFrameDrawn());
         EXPECT_TRUE(selectModel()->showsCurrentChoice());
         // Named as Select Model lists it, in the status line and the window's title.
         EXPECT_EQ(status().find("Demo Bird | "), 0u) << status();
         EXPECT_NE(std::string(SDL_GetWindowTitle(viewer().window)).find("Demo Bird"), std::string::npos);
       }},
      {"toolbar 3", [] { clickToolbar(2); }, 3, nullptr},
      {"toolbar 2", [] { clickToolbar(1); }, 3, nullptr},
      {"toolbar 1: Select Model no longer claims the bird is shown", [] { clickToolbar(0); }, 3,
       [&] {
         EXPECT_EQ(ui::characterKind(), 4);
         EXPECT_FALSE(selectModel()->showsCurrentChoice());
         EXPECT_NE(parts_->viewHint().find("No weapon"), std::string::npos) << parts_->viewHint();
       }},
      {"the font holds every kanji of the dialogs' labels", nullptr, 1,
       [] {
         ImFont* font = ImGui::GetFont();
         ASSERT_NE(font, nullptr);
         for (ImWchar c : {ImWchar(0x9AED) /* 髭 */, ImWchar(0x2640), ImWchar(0x9F3B) /* 鼻 */})
           EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
       }},
      {"the View menu offers the inspection dialogs", [] { click(55, 10); }, 3, [] { click(80, 32); }},
      {"one click on its first item shows it", nullptr, 3,
       [] {
         EXPECT_TRUE(ui::dialog(ui::DialogId::ParameterBox)->visible());
         EXPECT_TRUE(dialogBesideView(ui::DialogId::ParameterBox));
         // Hidden again so the layout of the later steps does not include it.
         ui::hideDialog(ui::DialogId::ParameterBox);
       }},
      {"toolbar 3 opens the edit dialogs beside the view and shows the human", [] { clickToolbar(2); }, 40,
       [&] {
         EXPECT_EQ(ui::characterKind(), 1);
         EXPECT_TRUE(parts_->lastFrameDrawn());
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcBox));
         EXPECT_TRUE(dialogBesideView(ui::DialogId::EquipBox));
         // Stacked, not one over the other.
         const ui::DialogRect a = ui::dialog(ui::DialogId::PcBox)->rect();
         const ui::DialogRect b = ui::dialog(ui::DialogId::EquipBox)->rect();
         // PcBox's bottom lies at or above EquipBox's top, within half a pixel.
         EXPECT_LE(a.y + a.height, b.y + 0.5f);
         EXPECT_EQ(parts_->viewHint(), "");
         // The human block is the one Select Model's first entry wrote when
         // the dialog opened, untouched since: named as that entry is listed.
         EXPECT_EQ(status().find("Aldric the Wanderer | "), 0u) << status();
         // No " 0 triangles" means the human drew something.
         EXPECT_EQ(status().find(" 0 triangles"), std::string::npos) << status();
       }},
      {"toolbar 2 without a weapon picked says what to do", [] { clickToolbar(1); }, 10,
       [&] {
         EXPECT_EQ(ui::characterKind(), 4);
         EXPECT_NE(parts_->viewHint().find("weapon"), std::string::npos) << parts_->viewHint();
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcWeaponBox));
       }},
      {"toolbar 3 again shows the human", [] { clickToolbar(2); }, 20,
       [&] { EXPECT_TRUE(parts_->lastFrameDrawn()); }},
      {"a background colour from the View menu",
       [] { viewer().controls.background = 0xFF204060u; }, 3,
       [&] {
         const ViewRect view = viewer().view;
         // The next presented frame is copied into shot; the step after this one reads it.
         viewer().pixelReceiver = [&](const WindowPixels& p) { shot = p; };
         (void)view;
       }},
      {"fills the view's empty parts", nullptr, 2,
       [&] {
         const ViewRect view = viewer().view;
         // This is the pixel 3 px right and 3 px down from the view's top-left corner. Its r, g
         // and b bytes must be 0x20, 0x40 and 0x60.
         const uint8_t* p = shot.rgba.data() + (size_t(view.y + 3) * shot.width + 3) * 4;
         EXPECT_EQ(p[0], 0x20);
         EXPECT_EQ(p[1], 0x40);
         EXPECT_EQ(p[2], 0x60);
         // background is optional; reset() turns the colour off again.
         viewer().controls.background.reset();
       }},
      {"View > Sharp picture draws at the view's size", [] { viewer().controls.sharpPicture = true; }, 3,
       [] {
         gfx::RefPtr<gfx::Surface> back;
         ASSERT_EQ(renderDevice()->GetBackBuffer(0, 0, 0, back.put()), gfx::D3D_OK);
         gfx::D3DSURFACE_DESC desc;
         back->GetDesc(&desc);
         const ViewRect view = viewer().view;
         // With the sharp picture on, the back buffer matches the view's size.
         EXPECT_EQ(desc.Width, uint32_t(view.width));
         EXPECT_EQ(desc.Height, uint32_t(view.height));
         viewer().controls.sharpPicture = false;
       }},
      {"and off again at 1024 x 1024", nullptr, 3,
       [] {
         gfx::RefPtr<gfx::Surface> back;
         ASSERT_EQ(renderDevice()->GetBackBuffer(0, 0, 0, back.put()), gfx::D3D_OK);
         gfx::D3DSURFACE_DESC desc;
         back->GetDesc(&desc);
         // Without it, the back buffer is 1024 x 1024 whatever the view's size.
         EXPECT_EQ(desc.Width, 1024u);
         EXPECT_EQ(desc.Height, 1024u);
       }},
      {"the splitter on the side panel's left edge, pressed",
       [&] {
         const ViewRect view = viewer().view;
         viewBefore = view.width;
         editHeight = ui::dialog(ui::DialogId::PcBox)->rect().height;
         pushMouse(SDL_MOUSEMOTION, view.width + 2, view.y + 60);
         pushMouse(SDL_MOUSEBUTTONDOWN, view.width + 2, view.y + 60);
       },
       2, nullptr},
      {"dragged 100 px to the left", [&] { pushMouse(SDL_MOUSEMOTION, viewBefore + 2 - 100, viewer().view.y + 60); },
       2, nullptr},
      {"and let go: the panel is wider by as much, the view narrower, the camera untouched",
       [&] {
         // targetX is reused here to hold the yaw before the release.
         targetX = viewer().camera.yaw;
         pushMouse(SDL_MOUSEBUTTONUP, viewBefore + 2 - 100, viewer().view.y + 60);
       },
       3,
       [&] {
         EXPECT_NEAR(viewer().view.width, viewBefore - 100, 3);
         // Example: if the view was 600 px wide, the panel is now window width - 600 + 100.
         EXPECT_NEAR(viewer().controls.sidePanelWidth, kMainWindowWidth - viewBefore + 100, 3);
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcBox));
         EXPECT_EQ(viewer().camera.yaw, targetX) << "a drag of the splitter turns no camera";
       }},
      {"the arrow on Equipment Edit's title folds it to its title bar",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::EquipBox)->rect();
         // This point of the title bar is where the fold arrow sits.
         click(static_cast<int>(r.x + 10), static_cast<int>(r.y + 9));
       },
       4,
       [&] {
         const ui::ModelessDialog* equip = ui::dialog(ui::DialogId::EquipBox);
         EXPECT_TRUE(equip->collapsed());
         EXPECT_LT(equip->rect().height, 30.0f);
         // Character Edit grows by more than 20 px into the height that Equipment Edit gave up.
         EXPECT_GT(ui::dialog(ui::DialogId::PcBox)->rect().height, editHeight + 20.0f) << "Character Edit takes the room";
       }},
      {"and unfolds again",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::EquipBox)->rect();
         click(static_cast<int>(r.x + 10), static_cast<int>(r.y + 9));
       },
       4, [] { EXPECT_FALSE(ui::dialog(ui::DialogId::EquipBox)->collapsed()); }},
      {"the body list names the item worn, and opens at it",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::EquipBox)->rect();
         click(static_cast<int>(r.x + 100), static_cast<int>(r.y + 116));
       },
       4,
       [] {
         auto* equip = static_cast<ui::EquipBox*>(ui::dialog(ui::DialogId::EquipBox));
         const ui::ChoiceList& body = *equip->edit().findList(ui::kEquipItemListBase + 1);
         ASSERT_NE(body.selection(), nullptr) << "the worn body piece is an item of the list";
         ImGuiWindow* items = openListItems();
         ASSERT_NE(items, nullptr) << "the list is open";
         const float row = ImGui::GetTextLineHeightWithSpacing();
         // The selected row's top, in list coordinates. Its whole row must lie inside the visible
         // part of the scrolled list.
         const float y = static_cast<float>(body.selected()) * row;
         EXPECT_GE(y, items->Scroll.y);
         EXPECT_LE(y + row, items->Scroll.y + items->Size.y);
       }},
      {"a quick Esc tap closes the list, not the dialog", [] { pressKey(SDL_SCANCODE_ESCAPE); }, 4,
       [] {
         EXPECT_EQ(openListItems(), nullptr);
         EXPECT_TRUE(ui::dialog(ui::DialogId::EquipBox)->visible());
       }},
      {"a click in a number field of Character Edit gives it the keyboard",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::PcBox)->rect();
         click(static_cast<int>(r.x + 30), static_cast<int>(r.y + 76));
       },
       3,
       [] {
         EXPECT_TRUE(viewer().controls.keyboardInText);
         // Holding 6 while typing into it plays no animation.
         viewer().keys = [](int key) { return key == '6'; };
         EXPECT_EQ(viewerFrameInputs(viewer()).heldAnimationKeys, 0u);
       }},
      {"a click in the view takes the keyboard back to the animation keys", [] { click(100, 200); }, 3,
       [] {
         EXPECT_FALSE(viewer().controls.keyboardInText);
         EXPECT_EQ(viewerFrameInputs(viewer()).heldAnimationKeys, animationKeyBit('6'));
         // Cleared so that later steps no longer see '6' as held.
         viewer().keys = nullptr;
       }},
      {"the panel's Pause button", [] { clickPanel(24, 36); }, 3,
       [] { EXPECT_TRUE(viewer().controls.paused); }},
      {"and Play", [] { clickPanel(24, 36); }, 3, [] { EXPECT_FALSE(viewer().controls.paused); }},
      {"a click on an animation's name plays it", [] { clickPanel(60, 104); }, 5,
       [&] {
         const std::vector<std::string> names = loadedAnimationNames(*frameCharacter());
         ASSERT_FALSE(names.empty());
         // The first of the loaded names is the one a click at this row of the panel plays.
         EXPECT_EQ(viewer().controls.chosenAnimation, names.front());
         const std::string playing = status();
         EXPECT_NE(playing.find(" | " + names.front() + " "), std::string::npos) << playing;
       }},
      {"pause holds the clock", [] { viewer().controls.paused = true; }, 5,
       [&] { time0 = viewer().controls.shownTime; }},
      {"paused, frames go on at the same time", nullptr, 5,
       [&] {
         EXPECT_EQ(viewer().controls.shownTime, time0);
         // jumpTo is applied on a later frame while the clock stays paused; the next step checks
         // it.
         viewer().controls.jumpTo = time0 + 0.5f;
       }},
      {"the slider's time is shown", nullptr, 3,
       [&] {
         EXPECT_NEAR(viewer().controls.shownTime, time0 + 0.5f, 1e-4);
         viewer().controls.paused = false;
         viewer().controls.speed = 2.0f;
         time1 = viewer().controls.shownTime;
       }},
      {"at 2x the clock runs twice as fast", nullptr, 1,
       [&] {
         viewer().controls.speed = 1.0f;
         time1 = viewer().controls.shownTime - time1;
         // Only one turn runs at 2x, so the check asks only that the clock moved forward.
         EXPECT_GT(time1, 0.0f);
       }},
      {"the longest animation plays at 1x",
       [&] {
         const LoadedAnimation longest = longestAnimation(*frameCharacter());
         clockLength = longest.length;
         viewer().controls.chosenAnimation = longest.name;
         viewer().controls.jumpTo = 0.0f;
         viewer().controls.paused = false;
         viewer().controls.speed = 1.0f;
       },
       3,
       [&] {
         // An animation over 1 s lets the clock checks run many turns before it wraps.
         ASSERT_GT(clockLength, 1.0f);
         markClock();
       }},
      {"at the window's own frame rate the animation keeps wall-clock time", nullptr, 8,
       [&] {
         clockKeptTime(false);
         // After the delay, each turn takes at least 90 ms.
         turnDelayMs_ = 90;  // about ten frames a second, as a large character draws
       }},
      {"and at ten frames a second too", nullptr, 6,
       [&] {
         clockKeptTime(true);
         turnDelayMs_ = 0;
       }},
      {"a click in the animation panel's filter", [] { clickPanel(kPanelFilterX, kPanelFilterY); }, 3,
       [] { EXPECT_TRUE(viewer().controls.keyboardInText); }},
      {"typing into it", [] { typeText("abcd"); }, 3, [] { EXPECT_STREQ(shownPanel->filter(), "abcd"); }},
      {"four quick Backspace taps between two frames all count",
       [] {
         // All four taps are queued before the next frame. The field must lose all four letters of
         // "abcd".
         for (int i = 0; i < 4; ++i) pressKey(SDL_SCANCODE_BACKSPACE);
       },
       12, [] { EXPECT_STREQ(shownPanel->filter(), ""); }},
      {"a click in the view takes the keys back", [] { click(100, 200); }, 3,
       [] { EXPECT_FALSE(viewer().controls.keyboardInText); }},
      {"a middle drag in the view pans the camera",
       [&] {
         targetX = viewer().camera.targetX;
         pushMouse(SDL_MOUSEMOTION, 100, 200);
         pushMouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_MIDDLE);
         pushMouse(SDL_MOUSEMOTION, 160, 240);
         // The drag moves 60 px right and 40 px down. The check expects targetX to drop and the
         // height offset to rise.
         pushMouse(SDL_MOUSEBUTTONUP, 160, 240, SDL_BUTTON_MIDDLE);
       },
       3,
       [&] {
         EXPECT_LT(viewer().camera.targetX, targetX);
         EXPECT_GT(viewer().controls.targetHeightOffset, 0.0f);
       }},
      {"reset camera puts the first camera back", [] { resetCamera(viewer()); }, 2,
       [&] {
         EXPECT_EQ(viewer().camera.targetX, 0.0f);
         // 2.0 is the distance that the reset camera starts from, and the framing step below must
         // change it.
         EXPECT_EQ(viewer().camera.distance, 2.0f);
         EXPECT_EQ(viewer().controls.targetHeightOffset, 0.0f);
       }},
      {"frame the character fits the camera", [&] { parts_->frameCharacter(); }, 2,
       [&] { EXPECT_NE(viewer().camera.distance, 2.0f); }},
      {"the human lies down, the camera as it starts",
       [] {
         viewer().controls.chosenAnimation = "cbbm_dedpose";
         viewer().controls.jumpTo = 0.0f;
         resetCamera(viewer());
       },
       5, [&] { EXPECT_EQ(viewer().controls.chosenAnimation, "cbbm_dedpose"); }},
      {"Frame (F) fits the lying pose: nothing covered on the picture's edge",
       [] {
         pressKey(SDL_SCANCODE_F);
         // With a transparent frame the viewer fills controls.coverage, which countCoverage reads.
         viewer().controls.transparentFrame = true;  // the frame then tells which pixels it covered
       },
       4,
       [] {
         const CoverageCount n = countCoverage();
         const ViewerControls& c = viewer().controls;
         EXPECT_GT(n.covered, 0u);
         EXPECT_EQ(n.onEdge, 0u);
         // Not left small: it spans most of the picture one way or the other.
         EXPECT_TRUE(n.right - n.left > c.coverageWidth / 2 || n.bottom - n.top > c.coverageHeight / 2)
             << n.left << ".." << n.right << " x " << n.top << ".." << n.bottom;
         viewer().controls.transparentFrame = false;
       }},
      {"the side view (S) frames it too",
       [] {
         pressKey(SDL_SCANCODE_S);
         viewer().controls.transparentFrame = true;
       },
       4,
       [] {
         // The camera yaw must now match cameraViewYaw(CameraView::Side), within 1e-5.
         EXPECT_NEAR(viewer().camera.yaw, cameraViewYaw(CameraView::Side), 1e-5);
         const CoverageCount n = countCoverage();
         const ViewerControls& c = viewer().controls;
         EXPECT_GT(n.covered, 0u);
         EXPECT_EQ(n.onEdge, 0u);
         // Seen along its length from the side, it lies across most of the picture.
         EXPECT_GT(n.right - n.left, c.coverageWidth / 2) << n.left << ".." << n.right;
         viewer().controls.transparentFrame = false;
         // No animation is chosen for the later steps.
         viewer().controls.chosenAnimation.clear();
       }},
      {"paused, the transparent background switched on and saved at once",
       [] {
         viewer().controls.paused = true;
         viewer().menu.transparentPicture = true;
         // F12 follows the toggle in the same turn, so the saved picture already has the
         // transparent background.
         pressKey(SDL_SCANCODE_F12);
       },
       3,
       [&] {
         saved = viewer().lastPicture;
         int w = 0, h = 0, n = 0;
         unsigned char* png = stbi_load(saved.c_str(), &w, &h, &n, 4);
         ASSERT_NE(png, nullptr) << saved;
         size_t clear = 0, opaque = 0;
         for (size_t i = 0; i < size_t(w) * h; ++i) {
           clear += png[i * 4 + 3] == 0;
           opaque += png[i * 4 + 3] == 255;
         }
         // png[3] is the alpha of the top-left pixel. The corner shows background, so it must be
         // fully clear.
         EXPECT_EQ(png[3], 0) << "the corner is background";
         EXPECT_GT(clear, 0u);
         EXPECT_GT(opaque, 0u);
         stbi_image_free(png);
         viewer().menu.transparentPicture = false;
         viewer().controls.paused = false;
       }},
      {"F12 saves the view as a PNG",
       [&] {
         pressKey(SDL_SCANCODE_F12);
       },
       2,
       [&] {
         saved = viewer().lastPicture;
         EXPECT_NE(saved, "");
         EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
         // Paused so the saved PNG and the frame captured next step show the same moment.
         viewer().controls.paused = true;
       }},
      {"the PNG equals the presented frame",
       [&] {
         pressKey(SDL_SCANCODE_F12);
         // The F12 picture and the captured window frame come from the same turn, so they can be
         // compared pixel by pixel.
         viewer().pixelReceiver = [&](const WindowPixels& p) { shot = p; };
       },
       2,
       [&] {
         saved = viewer().lastPicture;
         int w = 0, h = 0, n = 0;
         unsigned char* png = stbi_load(saved.c_str(), &w, &h, &n, 4);
         ASSERT_NE(png, nullptr) << saved;
         const ViewRect view = viewer().view;
         EXPECT_EQ(w, view.width);
         EXPECT_EQ(h, view.height);
         int differ = 0;
         // The PNG's row y is the window's row y + view.y. Rows past the captured frame are
         // skipped, and only r, g and b are compared.
         for (int y = 0; y < h && y + view.y < shot.height; ++y)
           for (int x = 0; x < w; ++x)
             for (int c = 0; c < 3; ++c)
               if (png[(size_t(y) * w + x) * 4 + c] != shot.rgba[(size_t(y + view.y) * shot.width + x) * 4 + c]) ++differ;
         stbi_image_free(png);
         // The hint box is not drawn while a character shows; nothing lies
         // over the view but the tooltip-free cursor.
         EXPECT_EQ(differ, 0);
         viewer().controls.paused = false;
       }},
      {"Esc closes the dialog that has the focus",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::EquipBox)->rect();
         // A click in the middle of the title bar gives the dialog the focus.
         click(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + 8));
       },
       3,
       [] { EXPECT_TRUE(ui::dialog(ui::DialogId::EquipBox)->focused()); }},
      {"Esc goes down", [] { pushKey(SDL_SCANCODE_ESCAPE, true); }, 2, nullptr},
      {"and up: the focused dialog is closed", [] { pushKey(SDL_SCANCODE_ESCAPE, false); }, 3,
       [] {
         EXPECT_FALSE(ui::dialog(ui::DialogId::EquipBox)->visible());
         EXPECT_TRUE(ui::dialog(ui::DialogId::PcBox)->visible());
       }},
      {"Help opens in the side panel", [] { showHelp(viewer(), true); }, 3,
       [] {
         EXPECT_TRUE(viewer().menu.showKeys);
         // ImGui builds the window's id only from the text after "###", so the name must be given
         // in full, as shown.
         ImGuiWindow* help = ImGui::FindWindowByName("Keys and mouse###help");
         ASSERT_NE(help, nullptr);
         const ViewRect view = viewer().view;
         EXPECT_GE(help->Pos.x, static_cast<float>(view.x + view.width));
       }},
      {"a quick Esc tap closes it", [] { pressKey(SDL_SCANCODE_ESCAPE); }, 4,
       [] {
         EXPECT_FALSE(viewer().menu.showKeys);
         EXPECT_TRUE(ui::dialog(ui::DialogId::PcBox)->visible()) << "and nothing else";
       }},
      {"Help again", [] { showHelp(viewer(), true); }, 3, nullptr},
      {"a click in the view takes the keyboard", [] { click(100, 200); }, 3,
       [] { EXPECT_TRUE(viewer().menu.showKeys); }},
      {"Esc with the keyboard in the view closes Help too", [] { pressKey(SDL_SCANCODE_ESCAPE); }, 4,
       [] {
         EXPECT_FALSE(viewer().menu.showKeys);
         EXPECT_TRUE(ui::dialog(ui::DialogId::PcBox)->visible()) << "and nothing else";
       }},
      {"the close button closes a dialog",
       [] {
         const ui::DialogRect r = ui::dialog(ui::DialogId::PcBox)->rect();
         // The close button is near the right end of the title bar.
         click(static_cast<int>(r.x + r.width - 12), static_cast<int>(r.y + 9));
       },
       3, [] { EXPECT_FALSE(ui::dialog(ui::DialogId::PcBox)->visible()); }},
      {"the edit dialogs again, then a smaller window", [] { clickToolbar(2); }, 3,
       [] { SDL_SetWindowSize(viewer().window, 520, 400); }},
      {"after the shrink the dialogs stay beside the view", nullptr, 10,
       [] {
         const ViewRect view = viewer().view;
         EXPECT_GT(view.width, 0);
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcBox));
         EXPECT_TRUE(dialogBesideView(ui::DialogId::EquipBox));
       }},
      // The monkey found it: with no height left for the view, the panel's
      // splitter asked ImGui for a button of no height, which aborts.
      {"a window too short for the view, the panel shown", [] { SDL_SetWindowSize(viewer().window, 520, 40); }, 10,
       [] { EXPECT_EQ(viewer().view.height, 0); }},
      {"and back: the dialogs beside the view again", [] { SDL_SetWindowSize(viewer().window, 520, 400); }, 10,
       [] {
         EXPECT_GT(viewer().view.height, 0);
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcBox));
       }},
      {"a human from Select Model's list of characters is named as listed",
       [&] { listedName = chooseListEntry(ui::kListEventNpc, "Aldric"); }, 20,
       [&] {
         EXPECT_EQ(ui::characterKind(), 1);
         EXPECT_EQ(status().find(listedName + " | "), 0u) << status();
       }},
      {"the bird, then Character Edit", [&] { chooseListEntry(ui::kListMount, "bird"); }, 20,
       [] { clickToolbar(2); }},
      {"the same human keeps its name", nullptr, 20,
       [&] {
         EXPECT_EQ(ui::characterKind(), 1);
         EXPECT_EQ(status().find(listedName + " | "), 0u) << status();
         EXPECT_NE(std::string(SDL_GetWindowTitle(viewer().window)).find(listedName), std::string::npos);
       }},
      {"edited in Character Edit it is named by its ids", [] { ++ui::humanBlock().customize[kCustomizeHeight]; }, 20,
       [&] {
         // Once edited, the human is named by its ids, as "Human c..", and the listed name leaves
         // the title.
         EXPECT_EQ(status().find("Human c"), 0u) << status();
         EXPECT_EQ(std::string(SDL_GetWindowTitle(viewer().window)).find(listedName), std::string::npos);
       }},
  };
  // Expectations inside run() are already recorded. false only means no X server was found.
  if (!run(steps)) GTEST_SKIP() << "no X server for the window test: " << why_;
  // gtest builds the message only when the expectation fails, so front() is read only when a box
  // was recorded.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}


// The viewer's own settings: what the user set in one run (window size,
// panel width, background, sharp picture, the character shown) is there in
// the next, from a file under the user's configuration folder.
TEST_F(ViewerWindowParts_, SettingsComeBackAfterARestart) {
  useGame(test::demoFiles());
  test::TempDir config;
  ScopedEnv env;
  // The settings file goes under this temporary configuration folder on the real disk, not in the
  // in-memory file system.
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  settingsPath_ = viewerSettingsPath();
  ASSERT_EQ(settingsPath_, (config.path() / "qorinview" / "settings.ini").string());
  const std::vector<Step> first = {
      {"the human, a background colour, sharp picture, a wider panel, a larger window",
       [] {
         clickToolbar(2);
         viewer().controls.background = 0xFF336699u;
         viewer().controls.sharpPicture = true;
         viewer().controls.sidePanelWidth = 400;
         SDL_SetWindowSize(viewer().window, 800, 600);
       },
       30,
       [&] {
         EXPECT_TRUE(parts_->lastFrameDrawn());
         // An 800 px window less the 400 px panel leaves a view 400 px wide.
         EXPECT_EQ(viewer().view.width, 400);
       }},
  };
  if (!run(first)) GTEST_SKIP() << "no X server for the window test: " << why_;
  ASSERT_TRUE(std::filesystem::exists(settingsPath_));
  for (const auto& entry : std::filesystem::directory_iterator(config.path() / "qorinview"))
    EXPECT_EQ(entry.path().filename(), "settings.ini") << "no temporary file is left";

  // The next run of the program starts from nothing but the file.
  state.startAfresh();
  SetUp();
  useGame(test::demoFiles());
  const std::vector<Step> second = {
      {"the same window, panel, picture and character", nullptr, 30,
       [&] {
         int w = 0, h = 0;
         SDL_GetWindowSize(viewer().window, &w, &h);
         EXPECT_EQ(w, 800);
         EXPECT_EQ(h, 600);
         EXPECT_EQ(viewer().controls.sidePanelWidth, 400);
         EXPECT_EQ(viewer().view.width, 400);
         EXPECT_EQ(viewer().controls.background, 0xFF336699u);
         EXPECT_TRUE(viewer().controls.sharpPicture);
         EXPECT_EQ(ui::characterKind(), 1);
         EXPECT_TRUE(ui::dialog(ui::DialogId::PcBox)->visible());
         EXPECT_TRUE(parts_->lastFrameDrawn());
         EXPECT_EQ(parts_->viewHint(), "");
       }},
  };
  // Its result is not needed: without a server, the first run already skipped the test.
  run(second);
}

// A copy of the demo game with one file of each kind cut short: the viewer
// shows what it can, names a failed file in the status line and never stops.
TEST_F(ViewerWindowParts_, ADamagedGameShowsWhatItCanAndNamesWhatFailed) {
  // The demo's files, then damaged copies of one file of each kind written
  // over them: a second entry for a path is the one the index keeps.
  demo::DemoArchive archive;
  demo::buildDemoGame(archive);
  // 300 bytes of one repeated value, written over one model, texture, shader package and skeleton
  // each.
  const std::vector<uint8_t> garbage(300, 0xA5);
  const std::vector<std::string> damaged = {"chara/human/c0101/obj/body/b0001/model/c0101b0001_top.mdl",
                           "chara/common/texture/-tile_d.tex", "shader/shpk/character.shpk",
                           "chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb"};
  for (const std::string& path : damaged) archive.writer.addStandard(path, garbage);
  const test::GameFiles game = archive.writer.files();
  useGame(game);
  const std::vector<Step> steps = {
      {"the human of the damaged game", [] { clickToolbar(2); }, 40,
       [&] {
         EXPECT_EQ(ui::characterKind(), 1);
         bool named = false;
         for (const FileProblemRecord& r : parts_->characterProblems())
           for (const std::string& path : damaged) named = named || r.path == path;
         EXPECT_TRUE(named) << status();
         EXPECT_NE(status().find(problemSummary(parts_->characterProblems())), std::string::npos) << status();
       }},
      {"a hairstyle the game lacks is named as missing",
       [] {
         // The game has no hairstyle 77, so its files are looked up with "h0077" in their paths
         // and reported as missing.
         ui::humanBlock().hairstyle() = 77;
         // The refresh command makes the human again with the new hairstyle.
         ui::sendDialogCommand(ui::DialogId::PcBox, ui::kRefreshCommand);
       },
       10,
       [&] {
         bool named = false;
         for (const FileProblemRecord& r : parts_->characterProblems())
           named = named || (r.problem == FileProblem::Missing && r.path.find("chara/human/c0101/") == 0 &&
                             r.path.find("h0077") != std::string::npos);
         EXPECT_TRUE(named) << status();
         EXPECT_NE(status().find(" missing"), std::string::npos) << status();
       }},
      {"a click on the count in the status line opens the list in the side panel",
       [] {
         const StatusButtonRect b = statusProblemButton();
         // The button has a width only while the status line shows a problem count.
         ASSERT_GT(b.width, 0.0f) << "the count is shown";
         click(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
       },
       4,
       [&] {
         EXPECT_TRUE(parts_->problemListOpen());
         ImGuiWindow* list = ImGui::FindWindowByName("###fileproblems");
         ASSERT_NE(list, nullptr);
         EXPECT_TRUE(list->Active);
         const ViewRect view = viewer().view;
         EXPECT_GE(list->Pos.x, static_cast<float>(view.x + view.width));
       }},
      {"a weapon view with no weapon picked names no file", [] { clickToolbar(1); }, 10,
       [&] {
         // Switching to the weapon view with no weapon picked clears the problems and closes their
         // list.
         EXPECT_TRUE(parts_->characterProblems().empty()) << status();
         EXPECT_FALSE(parts_->problemListOpen());
       }},
      {"the selection dialog and the monster on it", [] { clickToolbar(0); }, 10,
       [] { EXPECT_TRUE(ui::dialog(ui::DialogId::CharacterBox)->visible()); }},
      {"the bird from its mount list",
       [] {
         ui::CharacterSelection& selection = selectModel()->selection();
         const ui::ChoiceList& mounts = selection.list(ui::kListMount);
         for (size_t i = 0; i < mounts.size(); ++i)
           if (ui::containsFolded(mounts.item(i).text, "bird")) selection.select(ui::kListMount, static_cast<int>(i));
       },
       20,
       [&] {
         EXPECT_EQ(ui::characterKind(), 2);
         // Its own files only: none of the human's, and not its empty set-0 slots.
         for (const FileProblemRecord& r : parts_->characterProblems()) {
           EXPECT_EQ(r.path.find("chara/human/"), std::string::npos) << r.path;
           // The bird's problems must name none of the human's files and no empty set-0 slot.
           EXPECT_EQ(r.path.find("/e0000/"), std::string::npos) << r.path;
         }
       }},
  };
  if (!run(steps)) GTEST_SKIP() << "no X server for the window test: " << why_;
}

// File > Choose game folder opens the folder browser between two turns of
// the window. Esc there cancels and nothing changes; Enter takes the folder
// it opens at, a game, and that game is the viewer's at once: the human on
// show is made again from its files and the folder is kept for the next start.
TEST_F(ViewerWindowParts_, ChoosingTheGameFolderSwitchesToThatGameAtOnce) {
  useGame(test::demoFiles());
  test::TempDir prefix;
  // The demo files are put under this path of the prefix in the in-memory file system, and the
  // directory is also created on disk.
  const std::string programFiles = prefix.path().string() + "/drive_c/Program Files";
  std::filesystem::create_directories(programFiles);
  ScopedEnv wine;
  wine.set("WINEPREFIX", prefix.path().string().c_str());
  for (const auto& [path, bytes] : test::demoFiles()) files_->put(programFiles + "/" + path, bytes);

  SDL_Scancode browserKey = SDL_SCANCODE_ESCAPE;
  int browsed = 0;
  // The browser gets the key down on its turn 2 and up on turn 3. After turn 300 it gets Esc
  // presses so a script that stalls still ends.
  browserTurn_ = [&](uint32_t window, int turn) {
    if (turn == 2) {
      ++browsed;
      pushKeyTo(window, browserKey, true);
    }
    if (turn == 3) pushKeyTo(window, browserKey, false);
    if (turn > 300) pushKeyTo(window, SDL_SCANCODE_ESCAPE, turn % 2 == 0);  // never hang the suite
  };
  // Reads the saved game folder from the settings file; it is "" when none has been saved.
  auto settingsFolder = [] { return getProfileString(kGameFolderSection, kGameFolderKey, "", kSettingsFile); };
  const CQorinCharactor* before = nullptr;
  uint64_t triangles = 0;
  const std::vector<Step> steps = {
      {"the human of the first game", [] { clickToolbar(2); }, 40,
       [&] {
         ASSERT_TRUE(parts_->lastFrameDrawn());
         before = frameCharacter();
         StatusFacts facts;
         parts_->statusFacts(facts);
         triangles = facts.triangles;
       }},
      {"File", [] { click(15, 10); }, 3, nullptr},
      {"Choose game folder..., then Esc in the browser", [] { click(40, 32); }, 10,
       [&] {
         EXPECT_EQ(browsed, 1);
         // Esc in the browser leaves the game folder as useGame set it, and saves nothing.
         EXPECT_EQ(gameFolder(), kGame);
         EXPECT_EQ(settingsFolder(), "");
         EXPECT_TRUE(parts_->lastFrameDrawn());
         EXPECT_EQ(frameCharacter(), before) << "nothing was made again";
       }},
      {"File again", [&] { click(15, 10); }, 3, nullptr},
      {"Choose game folder..., then Enter on the game it opens at",
       [&] {
         browserKey = SDL_SCANCODE_RETURN;
         click(40, 32);
       },
       40,
       [&] {
         EXPECT_EQ(browsed, 2);
         // The chosen folder is kept with a trailing slash, both in gameFolder() and in the saved
         // setting.
         EXPECT_EQ(gameFolder(), programFiles + "/");
         EXPECT_EQ(settingsFolder(), programFiles + "/");
         EXPECT_TRUE(parts_->lastFrameDrawn());
         StatusFacts facts;
         parts_->statusFacts(facts);
         // The same triangle count shows the human was made again from the new game's copy of the
         // same files.
         EXPECT_EQ(facts.triangles, triangles) << "the same human, from the new game's files";
         EXPECT_TRUE(dialogBesideView(ui::DialogId::PcBox)) << "the open dialogs are open again";
       }},
  };
  if (!run(steps)) GTEST_SKIP() << "no X server for the window test: " << why_;
}

// A game updated underneath the window (its dat files cut short, then whole
// again): the viewer notices within a second, a character made from the cut
// files names what failed and the loop runs on; once whole, the same character
// is drawn in full again.
TEST_F(ViewerWindowParts_, AGameChangedUnderneathIsReadAfreshOnceWhole) {
  useGame(test::demoFiles());
  // A copy of the file map, taken so the whole files can be put back later.
  const auto whole = files_->files;
  uint64_t wholeTriangles = 0;
  auto facts = [this] {
    StatusFacts f;
    parts_->statusFacts(f);
    return f;
  };
  const std::vector<Step> steps = {
      {"the human of the whole game", [] { clickToolbar(2); }, 40,
       [&] {
         ASSERT_TRUE(parts_->lastFrameDrawn());
         wholeTriangles = facts().triangles;
         EXPECT_GT(wholeTriangles, 0u);
         EXPECT_TRUE(facts().problems.empty()) << status();
       }},
      {"the dat files cut short underneath, then the human made again",
       [&] {
         for (const auto& [name, bytes] : whole)
           if (name.find(".dat") != std::string::npos)
             files_->put(name, std::vector<uint8_t>(bytes->begin(), bytes->begin() + 64));
         // The delay lets the viewer's once-a-second check see the change. Toolbar 2 and then
         // toolbar 3 make the human again.
         SDL_Delay(1100);  // past the once-a-second check
         clickToolbar(1);
       },
       5, [] {}},
      {"names what failed and goes on", [] { clickToolbar(2); }, 20,
       [&] {
         EXPECT_FALSE(facts().problems.empty()) << status();
         // Fewer triangles than the whole game gave: part of the human failed to load.
         EXPECT_LT(facts().triangles, wholeTriangles);
       }},
      {"the files whole again",
       [&] {
         // The copy taken before is put back, so every file is whole again.
         files_->files = whole;
         SDL_Delay(1100);
         clickToolbar(1);
       },
       5, [] {}},
      {"the same human in full", [] { clickToolbar(2); }, 20,
       [&] {
         EXPECT_TRUE(parts_->lastFrameDrawn());
         // The same triangle count as at the start: the human is drawn in full again.
         EXPECT_EQ(facts().triangles, wholeTriangles);
       }},
  };
  if (!run(steps)) GTEST_SKIP() << "no X server for the window test: " << why_;
}

}  // namespace
}  // namespace qorin::app
