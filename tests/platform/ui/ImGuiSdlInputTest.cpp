// SDL input as ImGui sees it, on SDL's window-less "dummy" video driver with
// events made by hand.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cfloat>
#include <iterator>
#include <string>

#include "platform/ui/ImGuiSdlInput.h"

namespace qorin::gui {
namespace {

class ImGuiSdlInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) skipReason_ = std::string("no SDL video: ") + SDL_GetError();
  }
  static void TearDownTestSuite() {
    if (skipReason_.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    window_ = SDL_CreateWindow("input", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    imgui_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    input_.init(window_);
  }
  void TearDown() override {
    if (!window_) return;
    input_.shutdown();
    ImGui::DestroyContext(imgui_);
    SDL_DestroyWindow(window_);
  }

  SDL_Event mouseButton(bool down, uint8_t button, int x, int y, uint32_t window = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window ? window : SDL_GetWindowID(window_);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  SDL_Event key(bool down, SDL_Scancode code, uint16_t mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
  }
  SDL_Event windowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = what;
    return e;
  }

  static std::string skipReason_;
  SDL_Window* window_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImGuiSdlInput input_;
};

std::string ImGuiSdlInputTest::skipReason_;

TEST_F(ImGuiSdlInputTest, ButtonsPositionAndAClickInsideOneFrame) {
  ImGuiIO& io = ImGui::GetIO();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window_);
  move.motion.x = 10;
  move.motion.y = 20;
  EXPECT_TRUE(input_.processEvent(move));
  EXPECT_EQ(io.MousePos.x, 10.0f);
  EXPECT_EQ(io.MousePos.y, 20.0f);
  // Down and up before the frame: ImGui still sees the button down once.
  input_.processEvent(mouseButton(true, SDL_BUTTON_LEFT, 12, 22));
  input_.processEvent(mouseButton(false, SDL_BUTTON_LEFT, 12, 22));
  input_.processEvent(mouseButton(true, SDL_BUTTON_RIGHT, 12, 22));
  input_.newFrame();
  EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Left]);
  EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Right]);
  EXPECT_EQ(io.MousePos.x, 12.0f);
  input_.newFrame();
  EXPECT_FALSE(io.MouseDown[ImGuiMouseButton_Left]);
  EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Right]);  // still held
  // Leaving the window with a button held keeps the cursor (a drag goes on) ...
  input_.processEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
  EXPECT_EQ(io.MousePos.x, 12.0f);
  // ... without one, ImGui hovers nothing.
  input_.processEvent(mouseButton(false, SDL_BUTTON_RIGHT, 12, 22));
  input_.processEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
  EXPECT_EQ(io.MousePos.x, -FLT_MAX);
  // Another window's events are not ours.
  EXPECT_FALSE(input_.processEvent(mouseButton(true, SDL_BUTTON_LEFT, 1, 1, SDL_GetWindowID(window_) + 100)));
  input_.newFrame();
  EXPECT_FALSE(io.MouseDown[ImGuiMouseButton_Left]);
  EXPECT_EQ(imguiMouseButton(SDL_BUTTON_MIDDLE), ImGuiMouseButton_Middle);
  EXPECT_EQ(imguiMouseButton(SDL_BUTTON_X2), 4);
  EXPECT_EQ(imguiMouseButton(9), -1);
}

TEST_F(ImGuiSdlInputTest, WheelKeysModifiersAndText) {
  ImGuiIO& io = ImGui::GetIO();
  struct Wheel {
    int x, y;
    uint32_t direction;
    float wheel, wheelH;
  } wheels[] = {
      {0, 1, SDL_MOUSEWHEEL_NORMAL, 1, 0},   {0, -3, SDL_MOUSEWHEEL_NORMAL, -1, 0},
      {0, 1, SDL_MOUSEWHEEL_FLIPPED, -1, 0}, {2, 0, SDL_MOUSEWHEEL_NORMAL, 0, -1},
  };
  for (const Wheel& w : wheels) {
    io.MouseWheel = io.MouseWheelH = 0;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window_);
    e.wheel.x = w.x;
    e.wheel.y = w.y;
    e.wheel.direction = w.direction;
    input_.processEvent(e);
    EXPECT_EQ(io.MouseWheel, w.wheel) << w.x << "," << w.y;
    EXPECT_EQ(io.MouseWheelH, w.wheelH) << w.x << "," << w.y;
  }

  // Keys reach ImGui at the next frame, one change of a key per frame.
  input_.processEvent(key(true, SDL_SCANCODE_LCTRL, KMOD_LCTRL));
  input_.processEvent(key(true, SDL_SCANCODE_A, KMOD_LCTRL));
  EXPECT_FALSE(io.KeysDown[io.KeyMap[ImGuiKey_A]]) << "not before the frame";
  input_.newFrame();
  EXPECT_TRUE(io.KeysDown[io.KeyMap[ImGuiKey_A]]);
  EXPECT_TRUE(io.KeyCtrl);
  EXPECT_FALSE(io.KeyShift);
  input_.processEvent(key(false, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_RSHIFT));
  input_.newFrame();
  EXPECT_FALSE(io.KeysDown[io.KeyMap[ImGuiKey_A]]);
  EXPECT_TRUE(io.KeyShift);
  input_.processEvent(key(false, SDL_SCANCODE_LCTRL, KMOD_NONE));
  input_.newFrame();
  EXPECT_FALSE(io.KeyCtrl);
  EXPECT_EQ(io.KeyMap[ImGuiKey_Enter], SDL_SCANCODE_RETURN);
  EXPECT_EQ(io.KeyMap[ImGuiKey_Backspace], SDL_SCANCODE_BACKSPACE);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = SDL_GetWindowID(window_);
  SDL_strlcpy(text.text.text, "a\xE6\x97\xA5", sizeof text.text.text);  // "a日"
  input_.processEvent(text);
  input_.newFrame();
  ASSERT_EQ(io.InputQueueCharacters.Size, 2);
  EXPECT_EQ(io.InputQueueCharacters[0], ImWchar('a'));
  EXPECT_EQ(io.InputQueueCharacters[1], ImWchar(0x65E5));
  io.InputQueueCharacters.resize(0);
}

// Quick taps between two frames (a slow frame, a fast typist): every press
// and release reaches ImGui, one change of a key per frame, in order, and
// text typed after an editing key keeps its place behind it.
TEST_F(ImGuiSdlInputTest, QuickTapsBetweenTwoFramesAreAllSeen) {
  ImGuiIO& io = ImGui::GetIO();
  const int backspace = io.KeyMap[ImGuiKey_Backspace];
  const int escape = io.KeyMap[ImGuiKey_Escape];
  auto type = [this](const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_);
    SDL_strlcpy(e.text.text, s, sizeof e.text.text);
    input_.processEvent(e);
  };
  // Two Backspace taps, an Esc tap and "x" typed, all before one frame.
  for (int tap = 0; tap < 2; ++tap) {
    input_.processEvent(key(true, SDL_SCANCODE_BACKSPACE, KMOD_NONE));
    input_.processEvent(key(false, SDL_SCANCODE_BACKSPACE, KMOD_NONE));
  }
  input_.processEvent(key(true, SDL_SCANCODE_ESCAPE, KMOD_NONE));
  input_.processEvent(key(false, SDL_SCANCODE_ESCAPE, KMOD_NONE));
  type("x");
  EXPECT_EQ(input_.waitingInput(), 7u);
  struct Frame {
    bool backspace, escape;
    const char* text;
  } frames[] = {
      {true, false, ""},   // the first press
      {false, false, ""},  // its release
      {true, false, ""},   // the second tap
      {false, true, ""},   // its release, Esc down; "x" waits behind Esc
      {false, false, "x"}, // Esc up, then the text
      {false, false, ""},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    input_.newFrame();
    EXPECT_EQ(io.KeysDown[backspace], frames[f].backspace) << "frame " << f;
    EXPECT_EQ(io.KeysDown[escape], frames[f].escape) << "frame " << f;
    std::string typed;
    for (ImWchar c : io.InputQueueCharacters) typed += static_cast<char>(c);
    io.InputQueueCharacters.resize(0);
    EXPECT_EQ(typed, frames[f].text) << "frame " << f;
  }
  EXPECT_EQ(input_.waitingInput(), 0u);
  // Letters typed fast all arrive in one frame: they change no editing key.
  type("b");
  type("i");
  type("r");
  input_.newFrame();
  EXPECT_EQ(io.InputQueueCharacters.Size, 3);
  io.InputQueueCharacters.resize(0);

  // A key held at a slow frame rate: the system's repeats change nothing and
  // hold up nothing behind them, so the release and the next letter come in
  // the next frame, not one repeat a frame later.
  input_.processEvent(key(true, SDL_SCANCODE_BACKSPACE, KMOD_NONE));
  for (int repeat = 0; repeat < 30; ++repeat) {
    SDL_Event e = key(true, SDL_SCANCODE_BACKSPACE, KMOD_NONE);
    e.key.repeat = 1;
    input_.processEvent(e);
  }
  input_.newFrame();
  EXPECT_TRUE(io.KeysDown[backspace]);
  EXPECT_EQ(input_.waitingInput(), 0u);
  input_.processEvent(key(false, SDL_SCANCODE_BACKSPACE, KMOD_NONE));
  type("y");
  input_.newFrame();
  EXPECT_FALSE(io.KeysDown[backspace]);
  ASSERT_EQ(io.InputQueueCharacters.Size, 1);
  EXPECT_EQ(io.InputQueueCharacters[0], 'y');
}

TEST_F(ImGuiSdlInputTest, DisplaySizeTimeStepClipboardAndFocus) {
  ImGuiIO& io = ImGui::GetIO();
  input_.newFrame();
  EXPECT_EQ(io.DisplaySize.x, 200.0f);
  EXPECT_EQ(io.DisplaySize.y, 100.0f);
  EXPECT_GT(io.DeltaTime, 0.0f);
  input_.newFrame();  // at once: still a positive step
  EXPECT_GT(io.DeltaTime, 0.0f);

  ASSERT_NE(io.SetClipboardTextFn, nullptr);
  io.SetClipboardTextFn(io.ClipboardUserData, "copied \xE6\x97\xA5");
  EXPECT_STREQ(io.GetClipboardTextFn(io.ClipboardUserData), "copied \xE6\x97\xA5");
  EXPECT_TRUE(input_.processEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_FALSE(input_.processEvent(windowEvent(SDL_WINDOWEVENT_MOVED)));
  input_.shutdown();
  EXPECT_EQ(io.GetClipboardTextFn, nullptr);  // nothing points at a gone backend
}

}  // namespace
}  // namespace qorin::gui
