#pragma once
// The viewer: game folder, the top-level window with its toolbar and view, the
// nine dialogs, and the message loop that renders a frame whenever no event
// waits, paced to one frame every 16 ms.
#include <cstdint>
#include <functional>
#include <string>

#include "app/shell/StatusLine.h"
#include "app/shell/ViewerState.h"

struct SDL_Window;

namespace qorin::app {

constexpr const char* kViewerVersion = "Ver.16.11.01.0";
constexpr int kMainWindowWidth = 640;
constexpr int kMainWindowHeight = 480;
// The side panel of dialogs on the right of the view: its width until the
// user drags the splitter on its left edge, and the narrowest it gets.
constexpr int kSidePanelWidth = 320;
constexpr int kMinSidePanelWidth = 180;
// The view keeps at least this much of the window's width beside the panel.
constexpr int kMinViewWidth = 200;
// The splitter: the strip along the panel's left edge that resizes it.
constexpr int kSplitterWidth = 5;

// The parts the shell runs but does not own: the device on the view (its
// creation, 1 on success, and its release) and the frame.
struct ApplicationHooks {
  std::function<int(SDL_Window* window)> createDevice;
  std::function<void()> releaseDevice;
  // One frame; it presents when it draws (the toolbar and dialogs are drawn
  // over the picture on Present). The shell shows them itself otherwise.
  std::function<void()> renderFrame;
  // Menus of the command that runs the viewer, drawn inside the ImGui frame
  // after the toolbar, over a window of this size.
  std::function<void(float width, float height)> drawMenus;
  // The command's own items in the File and View menus (inside the menu).
  std::function<void()> fileMenuItems;
  std::function<void()> viewMenuItems;
  // The part of the side panel under the dialogs (the animation panel): its
  // height, 0 while it is closed, and its drawing into that rectangle.
  std::function<float()> panelPartHeight;
  std::function<void(float x, float y, float width, float height)> drawPanelPart;
  // What the status line tells of the frame; the shell adds frames per second
  // and its own messages.
  std::function<void(StatusFacts& facts)> statusFacts;
  // The status line's count of failed files was clicked: list them.
  std::function<void()> showFileProblems;
  // A line drawn in the middle of the view when it shows nothing (why, and
  // what to do); empty for none.
  std::function<std::string()> viewHint;
  // Camera > Frame the character: the command fits the camera to its bounds.
  std::function<void()> frameCharacter;
  // Where Save picture writes (the current directory by default).
  std::string pictureFolder = ".";
  // The viewer's own settings file (ViewerSettings): read at start-up, written
  // at the end; empty for none (tests).
  std::string settingsPath;
  // The Select Model entry's name of the character shown ("" when it was
  // edited since, or came from elsewhere), kept with the settings.
  std::function<std::string()> characterListName;
  // File > Choose game folder: the viewer is about to move to another game;
  // whatever was made from the old one's files (the character) goes now.
  std::function<void()> gameFolderChanging;
  // Tests: after every idle turn (frame shown), with its number from 1.
  std::function<void(int turn)> afterIdleTurn;
  // Tests: after every turn of the folder browser's own window, with that
  // window's id and the turn's number from 1.
  std::function<void(uint32_t windowId, int turn)> afterBrowserTurn;
  // Tests: after each wait while the window is minimised or hidden, when no
  // frame is drawn (at most 100 ms apart).
  std::function<void()> afterIdleWait;
  // Tests: start without asking for the game folder, and keep the message
  // box presenter that is installed (a box on the display would wait for a click).
  bool skipGameFolder = false;
  bool keepMessageBoxPresenter = false;
};

// Runs the viewer on the viewer's state, which the caller keeps for the
// whole run (the hooks' parts hold it too); returns the quit message's exit
// code (1 when no window system is there to open a window on).
int runApplication(ViewerState& viewer, const ApplicationHooks& hooks);

// Posts the quit message with this exit code, which runApplication returns
// (the window's destruction posts it with 0).
void postQuitMessage(ViewerState& viewer, int exitCode);
// Posts a command to the top-level window, as the toolbar does.
void postCommand(int command);

// Camera > Reset: the camera the viewer starts with, no pan.
void resetCamera(ViewerState& viewer);

// Help > Keys and mouse: the Help section in the side panel.
void showHelp(ViewerState& viewer, bool on);

// The side panel's width for a window this wide when the user wants
// wanted: within its limits, and never leaving the view less than its least.
int sidePanelWidthFor(int wanted, int windowWidth);

}  // namespace qorin::app
