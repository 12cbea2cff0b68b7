/*
 * Makes a folder where writes fail. As root, unless QORIN_TEST_NO_TMPFS is exactly 1, the
 * constructor mounts a 64 KiB tmpfs over it and fills it with a filler file; if either step fails,
 * the folder stays plain and mounted_ false. With mounted_ false, Limit caps this process's file
 * size and shellPrefix caps a shell command's, both with SIGXFSZ ignored. With mounted_ true,
 * makeRoom and fillUp remove the filler and write it again, and entries leaves it out.
 */
#include "FullFolder.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qorin::test {

namespace {

constexpr const char* kFiller = ".filler";
// The file-size limit: 512 bytes, as `ulimit -f 1` sets it in dash (which
// counts 512-byte blocks; bash counts 1024-byte ones).
constexpr rlim_t kLimitBytes = 512;

// Writes until the file system says it is full.
bool fill(const std::filesystem::path& folder) {
  const int fd = ::open((folder / kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(4096, 'x');
  bool full = false;
  // At most 65,536 blocks of 4 KiB, so a file system that never reports full still ends the loop,
  // with full left false.
  for (int i = 0; i < 1 << 16; ++i) {
    if (::write(fd, block.data(), block.size()) < 0) {
      // Only ENOSPC counts as full; any other error ends the fill as failed.
      full = errno == ENOSPC;
      break;
    }
  }
  // Single bytes into the last page.
  while (full && ::write(fd, "x", 1) == 1) {
  }
  ::close(fd);
  return full;
}

}  // namespace

FullFolder::FullFolder() : path_(dir_.path() / "full") {
  std::filesystem::create_directories(path_);
  const char* noTmpfs = std::getenv("QORIN_TEST_NO_TMPFS");
  if ((!noTmpfs || std::strcmp(noTmpfs, "1") != 0) && ::geteuid() == 0 &&
      ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") == 0) {
    mounted_ = true;
    // A tmpfs that could not be filled is detached again, so the folder falls back to the size
    // limit and reason gives EFBIG.
    if (!fill(path_)) {
      ::umount2(path_.c_str(), MNT_DETACH);
      mounted_ = false;
    }
  }
}

FullFolder::~FullFolder() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

std::string FullFolder::reason() const { return std::strerror(mounted_ ? ENOSPC : EFBIG); }

// trap '' XFSZ has the shell and its command ignore the signal, so a write past the limit fails
// with EFBIG instead of ending the command.
std::string FullFolder::shellPrefix() const { return mounted_ ? "" : "trap '' XFSZ; ulimit -f 1; "; }

std::vector<std::string> FullFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    if (name != kFiller) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void FullFolder::makeRoom() {
  if (!mounted_) return;
  std::filesystem::remove(path_ / kFiller);
  ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, "size=8m");
}

void FullFolder::fillUp() {
  if (mounted_) fill(path_);
}

FullFolder::Limit::Limit(const FullFolder& folder) {
  if (folder.mounted()) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_ = limit.rlim_cur;
  // SIGXFSZ is ignored before the limit is lowered, so no write in between can end the process;
  // only the soft limit changes.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = kLimitBytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FullFolder::Limit::~Limit() {
  // Restores the soft limit before the handler, so the signal stays ignored until writes may again
  // pass 512 bytes.
  if (!active_) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = rlim_t(previous_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace qorin::test
