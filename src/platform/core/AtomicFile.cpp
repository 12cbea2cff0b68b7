#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qorin {
namespace {

std::string reasonOf(int error) { return std::strerror(error); }

// A name beside the path that no other writer (another shard, another
// thread) picks at the same time.
std::string temporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".part-%ld-%u", static_cast<long>(::getpid()), counter++);
  return path + suffix;
}

// Opens a new temporary beside the path; a name left by an earlier process
// of the same id (a killed run) is passed over.
int openTemporary(const std::string& path, std::string& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = temporaryName(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 16) return fd;
  }
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The folder's entry for the renamed file reaches the disk too; a folder that
// cannot be opened or synced (some file systems) is no failure of the write.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a new temporary beside the path whole; false with the reason, the
// temporary removed.
bool writeTemporary(const std::string& path, std::span<const uint8_t> bytes, std::string& temporary,
                    std::string& why) {
  const int fd = openTemporary(path, temporary);
  if (fd < 0) {
    why = reasonOf(errno);
    return false;
  }
  size_t done = 0;
  int failure = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    if (n == 0) {
      failure = EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    why = reasonOf(failure);
    return false;
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  return writeFilesAtomically({FileToWrite{path, bytes}}, error);
}

bool writeFilesAtomically(const std::vector<FileToWrite>& files, std::string& error) {
  std::vector<std::string> temporaries;
  auto removeTemporaries = [&temporaries] {
    for (const std::string& t : temporaries) ::unlink(t.c_str());
  };
  for (const FileToWrite& file : files) {
    std::string temporary, why;
    if (!writeTemporary(file.path, file.bytes, temporary, why)) {
      removeTemporaries();
      error = "cannot write " + file.path + ": " + why;
      return false;
    }
    temporaries.push_back(std::move(temporary));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
      const int failure = errno;
      for (size_t k = 0; k < i; ++k) ::unlink(files[k].path.c_str());
      for (size_t k = i; k < files.size(); ++k) ::unlink(temporaries[k].c_str());
      error = "cannot write " + files[i].path + ": " + reasonOf(failure);
      return false;
    }
  }
  std::vector<std::string> folders;
  for (const FileToWrite& file : files) {
    std::string folder = folderOf(file.path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  for (const std::string& folder : folders) syncFolder(folder);
  return true;
}

bool checkFolderWritable(const std::string& folder, std::string& error) {
  const std::string shown = folder.empty() ? "." : folder;
  std::string probe;
  const int fd = openTemporary((std::filesystem::path(shown) / ".qorinview-write-check").string(), probe);
  if (fd < 0) {
    error = "cannot write in " + shown + ": " + reasonOf(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace qorin
