/*
 * Starts a private Xvfb server and learns its display number through a pipe, swaps environment
 * variables for one test, and pins every loaded shared library until exit. ScopedEnv::useServer
 * joins the first two by pointing DISPLAY and SDL at the server. The server must be started before
 * useServer, since only then does display() hold its number.
 */
#include "WindowTestSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qorin::test {

bool XvfbServer::start(std::string& why, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  pid_ = fork();
  // In the child, the pipe's write end is passed by number to -displayfd so Xvfb reports its
  // display there, and stdout and stderr go to /dev/null; _exit(127) runs only if execlp fails.
  if (pid_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its write end so that a read returns end of file once Xvfb exits or closes
  // the pipe.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    why = "fork failed";
    return false;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Each wait allows up to 10 seconds for the next byte, and a timeout, end of file or newline
  // ends the number.
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    stop();
    why = "Xvfb did not start (is it installed?)";
    return false;
  }
  display_ = ":" + number;
  return true;
}

void XvfbServer::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

ScopedEnv::~ScopedEnv() {
  // Values are restored newest first, so a variable set twice ends with the value it had before
  // the first set.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (it->existed)
      setenv(it->name.c_str(), it->value.c_str(), 1);
    else
      unsetenv(it->name.c_str());
  }
}

void ScopedEnv::set(const char* name, const char* value) {
  const char* old = std::getenv(name);
  kept_.push_back({name, old ? old : "", old != nullptr});
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

void keepLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // Entries with a null or empty name are skipped.
        if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // RTLD_NOLOAD finds the library loaded; RTLD_NODELETE keeps it past every
  // dlclose. The handles are kept on purpose.
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void ScopedEnv::useServer(const XvfbServer& server) {
  set("DISPLAY", server.display().c_str());
  set("SDL_VIDEODRIVER", "x11");
}

}  // namespace qorin::test
