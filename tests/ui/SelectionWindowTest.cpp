// The selection dialog in the viewer's window on a private X server (Xvfb),
// over the demo game: choosing another event character in "characterBox"
// changes the character drawn. Skipped when no X server starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QORIN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORIN_LEAK_CHECKED 1
#endif
#endif
#ifdef QORIN_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include "TestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/UiLayer.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewState.h"
#include "archive/GameArchive.h"
#include "platform/core/MessageBox.h"
#include "render/FrameState.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "sheets/DataSheet.h"
#include "tools/demo/DemoContent.h"
#include "ui/CharacterBox.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"

namespace qorin::test {
namespace {

// An X server of the test's own, on the first free display it finds.
class XvfbServer {
 public:
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      stop();
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~XvfbServer() { stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    existed_ = old != nullptr;
    if (old) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (existed_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool existed_ = false;
};

void resetViewer() {
  ui::resetDialogs();
  ui::resetCharacterChoice();
  app::resetViewState();
  app::resetViewMouse();
  resetGameArchive();
  resetSheets();
}

TEST(SelectionWindow, ChoosingAnotherEventCharacterChangesThePicture) {
  XvfbServer server;
  if (!server.start()) GTEST_SKIP() << "no X server for the window test";
  TempDir dir;
  std::string error;
  ASSERT_TRUE(demo::writeDemoGame(dir.folder(), error)) << error;
  resetViewer();
  setArchiveGameFolder(dir.folder());
  ScopedEnv display("DISPLAY", server.display().c_str());
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  std::vector<std::string> boxes;
  setMessageBoxPresenter([&](const std::string& text, const std::string&, unsigned) { boxes.push_back(text); });
  setViewClientSizeSource([](int& width, int& height) {
    width = app::viewMouseState().clientWidth;
    height = app::viewMouseState().clientHeight;
  });

  int kindBefore = -1, kindAfter = -1;
  std::string chosenName;
  app::WindowPixels before, beforeAgain, after;
  int drawnBefore = -1, drawnAfter = -1;
  app::ApplicationHooks hooks;
  hooks.skipGameFolder = true;
  hooks.keepMessageBoxPresenter = true;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
  hooks.releaseDevice = [] {
    releaseFrameState();
    releaseDevice();
  };
  hooks.renderFrame = [] { renderFrame(); };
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
        app::requestWindowPixels([&](const app::WindowPixels& p) { before = p; });
        break;
      case 9:
        drawnBefore = currentCharacter() ? currentCharacter()->kind() : 0;
        app::requestWindowPixels([&](const app::WindowPixels& p) { beforeAgain = p; });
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
        drawnAfter = currentCharacter() ? currentCharacter()->kind() : 0;
        app::requestWindowPixels([&](const app::WindowPixels& p) { after = p; });
        break;
      case 18:
        app::postQuitMessage(3);
        break;
      default:
        break;
    }
    if (turn > 300) app::postQuitMessage(99);
  };
  int exitCode = 0;
  {
#ifdef QORIN_LEAK_CHECKED
    // The X and GL drivers keep allocations in libraries they load and unload
    // again, which the leak checker cannot name or suppress; the dialogs'
    // own allocations are leak-checked by the tests without a window.
    __lsan::ScopedDisabler driversOnly;
#endif
    exitCode = app::runApplication(hooks);
  }
  resetViewClientSizeSource();
  resetMessageBoxPresenter();
  resetViewer();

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
