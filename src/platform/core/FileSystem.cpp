/*
 * Provides the disk-backed and memory-backed file systems and the free functions that route each
 * call through the one held by the current ProcessContext. The disk version opens with open and
 * fstat and hands out a PosixFile that reads with pread at absolute offsets. The memory version
 * keeps a shared byte vector per path, so a file already opened keeps its bytes after put replaces
 * them. setFileSystem swaps the slot's pointer, and the next fileSystem call sees the new one.
 */
#include "platform/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/AtomicFile.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

class PosixFile : public RandomAccessFile {
 public:
  PosixFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~PosixFile() override { ::close(fd_); }
  uint64_t size() const override { return size_; }
  size_t readAt(uint64_t offset, void* out, size_t count) override {
    size_t done = 0;
    auto* dst = static_cast<uint8_t*>(out);
    while (done < count) {
      // pread leaves the descriptor's position alone, so reads at different offsets do not disturb
      // each other; a zero or failed read ends the loop, and the short count goes to the caller.
      ssize_t n = ::pread(fd_, dst + done, count - done, static_cast<off_t>(offset + done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

 private:
  int fd_;
  uint64_t size_;
};

class DiskFileSystem : public FileSystem {
 public:
  std::unique_ptr<RandomAccessFile> openRead(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Only regular files are opened; a directory or device gives null and its descriptor is
    // closed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd, static_cast<uint64_t>(st.st_size));
  }
  FileStamp stamp(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // The device goes into the bits from 40 up and the inode is XORed in. The time is in
    // nanoseconds, so 2 s and 5 ns give 2000000005.
    return {true, static_cast<uint64_t>(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            (uint64_t(st.st_dev) << 40) ^ uint64_t(st.st_ino)};
  }
  bool exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  bool isDirectory(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) override {
    std::string error;
    return writeFileAtomically(path, bytes, error);
  }
};

class MemoryFile : public RandomAccessFile {
 public:
  explicit MemoryFile(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_->size(); }
  size_t readAt(uint64_t offset, void* out, size_t count) override {
    if (offset >= bytes_->size()) return 0;
    // n is at most the bytes left after offset: a 10-byte file read at 8 for 5 bytes gives 2.
    size_t n = std::min<uint64_t>(count, bytes_->size() - offset);
    std::memcpy(out, bytes_->data() + offset, n);
    return n;
  }

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

struct FileSystemSlot {
  // The slot starts with the disk file system, so a context reads the real disk until another is
  // set.
  std::shared_ptr<FileSystem> fs = std::make_shared<DiskFileSystem>();
};
std::shared_ptr<FileSystem>& current() { return currentContext().get<FileSystemSlot>().fs; }

}  // namespace

FileSystem& fileSystem() { return *current(); }
// A null pointer puts a fresh disk file system back instead of leaving the slot empty, so
// fileSystem() can dereference it.
void setFileSystem(std::shared_ptr<FileSystem> fs) { current() = fs ? std::move(fs) : std::make_shared<DiskFileSystem>(); }

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  auto file = fileSystem().openRead(path);
  if (!file) return std::nullopt;
  uint64_t size = file->size();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips readAt, and any short read makes the whole result absent.
  if (size && file->readAt(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

bool fileExists(const std::string& path) { return fileSystem().exists(path); }
bool directoryExists(const std::string& path) { return fileSystem().isDirectory(path); }
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return fileSystem().writeWhole(path, bytes);
}
bool writeWholeFile(const std::string& path, const std::string& text) {
  return writeWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryFileSystem::put(const std::string& path, std::vector<uint8_t> bytes) {
  files[path] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}
std::unique_ptr<RandomAccessFile> MemoryFileSystem::openRead(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return nullptr;
  ++openCount;
  return std::make_unique<MemoryFile>(it->second);
}
FileStamp MemoryFileSystem::stamp(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return {};
  // put() gives a file new bytes of its own, so their address tells versions apart.
  return {true, it->second->size(), 0, reinterpret_cast<uintptr_t>(it->second.get())};
}
bool MemoryFileSystem::exists(const std::string& path) { return files.count(path) != 0; }
bool MemoryFileSystem::isDirectory(const std::string& path) {
  std::string prefix = path;
  // The trailing slash keeps "a/b" from matching "a/bc/x". lower_bound finds the first key at or
  // after the prefix, and that key starts with the prefix only if some file lies under the folder.
  // An empty path matches any stored file.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  auto it = files.lower_bound(prefix);
  return it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}
bool MemoryFileSystem::writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  put(path, bytes);
  return true;
}

}  // namespace qorin
