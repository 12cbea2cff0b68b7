#pragma once
// Helpers for the tests that open the viewer's real window: a private X
// server, environment variables set for one test, and a pause of the leak
// checker while the X and OpenGL drivers run.
#include <sys/types.h>

#include <string>
#include <vector>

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

namespace qorin::test {

// An X server (Xvfb) of the test's own, on the first free display it finds.
class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { stop(); }
  // False with the reason when no server starts (Xvfb missing, say). The
  // screen is WIDTHxHEIGHTxDEPTH.
  bool start(std::string& why, const std::string& screen = "800x600x24");
  void stop();
  // ":N" once started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();
  // A null value removes the variable.
  void set(const char* name, const char* value);
  // DISPLAY on the server and SDL on X11.
  void useServer(const XvfbServer& server);

 private:
  struct Kept {
    std::string name, value;
    bool existed;
  };
  std::vector<Kept> kept_;
};

// Keeps every shared library loaded now loaded until the process ends (the X
// and OpenGL drivers SDL loaded, and what they loaded): the leak check at exit
// then finds the allocations they keep in libraries it can still name, so
// the suppressions for the drivers hold, and the rest of the program stays
// checked. Call it while the drivers are loaded (a window open).
void keepLoadedLibraries();

// The X and OpenGL drivers that SDL loads keep allocations in libraries they
// load and unload again, where no suppression can name them; the leak
// checker skips what is allocated while one of these lives. What the viewer
// allocates is leak-checked by the tests without a window.
struct LeakCheckPause {
#ifdef QORIN_LEAK_CHECKED
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#else
  LeakCheckPause() = default;
#endif
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace qorin::test
