/*
 * Writes a whole file through a temporary that mkstemp makes beside the path, so the path ends up
 * with either its old contents or all the new bytes. The steps run in order: create, widen the
 * mode, write, fsync, close, rename. Any failing step removes the temporary and reports that step
 * with strerror's text.
 */
#include "platform/core/CheckedFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qorin {

namespace {

// Sets error to the step and the system's message and returns false, so callers can return its
// result directly.
bool failed(std::string& error, const std::string& step, int code) {
  error = step + ": " + std::strerror(code);
  return false;
}

}  // namespace

bool writeFileChecked(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  std::string name = path + ".XXXXXX";
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return failed(error, "cannot create a temporary file beside " + path, errno);
  // mkstemp makes the file for its owner alone; a finished file is readable as any other.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  auto abandon = [&](const std::string& step, int code) {
    close(fd);
    std::remove(temporary.data());
    return failed(error, step, code);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    // A short write moves done forward and loops for the rest, and EINTR retries.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + path, errno);
    }
    done += size_t(n);
  }
  if (fsync(fd) != 0) return abandon("cannot sync " + path + " to the disk", errno);
  if (close(fd) != 0) {
    const int code = errno;
    std::remove(temporary.data());
    return failed(error, "cannot close " + path, code);
  }
  if (std::rename(temporary.data(), path.c_str()) != 0) {
    const int code = errno;
    std::remove(temporary.data());
    return failed(error, "cannot rename the temporary file to " + path, code);
  }
  return true;
}

}  // namespace qorin
