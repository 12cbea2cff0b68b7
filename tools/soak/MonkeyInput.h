#pragma once
// The monkey's hands on the viewer's window: a seeded random stream of what a
// user does, sent through the X server as real input (the XTEST extension
// moves the pointer, presses buttons, turns the wheel and types), so SDL
// makes of it the events, mouse state and keyboard state it makes of a
// user's. Text no keyboard key gives (Japanese) comes as the text event an
// input method sends, and the window manager's part (resizing, minimising,
// closing) is done on the window from the monkey's own X connection.
//
// Clicks and drags land anywhere in the window, in its dialogs, menus and
// popups (found in Dear ImGui's window list after each frame), on the
// toolbar and in the view; keys, text, Esc and Enter go to whatever has the
// keyboard. A few longer actions are aimed: a menu item, the Export dialog
// with a path in the monkey's folder, Save picture and F12.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tools/soak/MonkeyRandom.h"

struct SDL_Window;

namespace qorin::monkey {

struct MonkeyCounts {
  uint64_t actions = 0;
  uint64_t events = 0;   // pointer moves, buttons, wheel notches, keys, texts, window changes
  uint64_t frames = 0;   // idle turns that showed a frame
  uint64_t waits = 0;    // turns without a frame (minimised)
  uint64_t resizes = 0, minimised = 0, exportsAsked = 0, picturesAsked = 0;
};

class MonkeyInput {
 public:
  // folder: where the export paths typed and the pictures go.
  MonkeyInput(uint64_t seed, std::string folder);
  ~MonkeyInput();
  MonkeyInput(const MonkeyInput&) = delete;
  MonkeyInput& operator=(const MonkeyInput&) = delete;

  // Opens the monkey's connection to the X server; false with the reason
  // when it cannot (no server, no XTEST).
  bool connect(const std::string& display, std::string& why);

  // A viewer window was opened: the next turns act on it.
  void startSession(SDL_Window* window);
  // The session ended: every key and button still held is let go.
  void endSession();

  // After every frame shown: sends what is due this turn, and chooses the
  // next action when the last one is done.
  void afterFrame();
  // After each wait while the window shows no frame (minimised).
  void whileHidden();

  const MonkeyCounts& counts() const { return counts_; }
  // Print every action as it is taken.
  bool verbose = false;
  // The last actions taken, oldest first, one line each.
  std::vector<std::string> recent() const;
  // The same into a buffer a signal handler may write out as it is.
  const char* recentText() const { return recentText_; }

 private:
  struct Point {
    int x = 0, y = 0;
  };
  struct Area {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    float contentX = 0, contentY = 0;  // where its first item was placed
    bool popup = false, modal = false, menu = false;
  };
  struct Step {
    uint64_t turn;
    std::function<void()> run;
  };

  void chooseAction();
  void countDownToRestore();
  void note(const std::string& line);
  void later(int turns, std::function<void()> run);

  // What the user does, each taking one or more turns.
  void click();
  void drag();
  void wheel();
  void key();
  void type();
  void menu();
  void toolbar();
  void inDialog();
  void exportCharacter();
  // Opens File (unless it is open) and clicks its item in `row`, then runs
  // `then` two turns later; tries again when the menu did not open.
  void openFileMenuItem(int row, int tries, std::function<void()> then);
  void fillExportDialog(int tries);
  void savePicture();
  void escapeOrEnter();
  void resize();
  void minimise();
  void closeWindow();

  // Where: somewhere in the window, in a window of the user interface, in
  // the view or on the bars along the top.
  Point anywhere();
  Point pointIn(const Area& area, float margin = 2.0f);
  bool randomArea(Area& area, bool popupsFirst);
  bool fileMenu(Area& out) const;
  std::vector<Area> areas() const;
  std::string randomText();
  std::string exportPath();

  // Input as the X server delivers it.
  void moveTo(Point p);
  void button(int number, bool down);
  void tapButton(int number, Point p, int clicks = 1);
  void keyCode(unsigned long keysym, bool down);
  void tapKey(unsigned long keysym, unsigned long modifier = 0);
  void typeAscii(const std::string& text);
  void inputMethodText(const std::string& utf8);
  void flush();
  int windowWidth() const;
  int windowHeight() const;
  unsigned long xWindow() const;

  MonkeyRandom random_;
  std::string folder_;
  void* display_ = nullptr;  // Display*
  SDL_Window* window_ = nullptr;
  uint64_t turn_ = 0;
  int hiddenWaits_ = -1;  // waits until the window is shown again; -1 while shown
  std::deque<Step> steps_;
  std::vector<unsigned long> heldKeys_;
  std::vector<int> heldButtons_;
  int exportNumber_ = 0;
  std::string lastShown_;
  MonkeyCounts counts_;
  std::deque<std::string> recent_;
  char recentText_[4096] = {};
};

}  // namespace qorin::monkey
