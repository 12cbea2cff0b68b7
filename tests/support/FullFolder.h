#pragma once
// A folder in which every write fails as on a full disk, for the tests that
// check no output is left cut. As root it is a 64 KiB tmpfs mounted over a
// fresh folder and filled up (writes fail with ENOSPC); otherwise a plain
// folder where the commands run under a file-size limit of 512 bytes with
// SIGXFSZ ignored (writes past it fail with EFBIG). QORIN_TEST_NO_TMPFS=1 asks for
// the second even as root.
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace qorin::test {

class FullFolder {
 public:
  FullFolder();
  ~FullFolder();
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Whether writes fail because the file system is full (not a size limit).
  bool mounted() const { return mounted_; }
  // The reason the failing writes give, as strerror says it.
  std::string reason() const;
  // Put before a command line run through the shell (runCommand): the size
  // limit for the command, or nothing on a full tmpfs. Pictures and files
  // of more than 512 bytes fail; the command's messages are shorter.
  std::string shellPrefix() const;
  // The files in the folder other than the filler, by name.
  std::vector<std::string> entries() const;
  // On the tmpfs, room for many files (the filler removed and the file
  // system made 8 MiB), and full again.
  void makeRoom();
  void fillUp();

  // For writes in this process: sets the size limit while alive (on a
  // full tmpfs, nothing).
  class Limit {
   public:
    explicit Limit(const FullFolder& folder);
    ~Limit();

   private:
    bool active_ = false;
    unsigned long long previous_ = 0;
    void (*previousHandler_)(int) = nullptr;
  };

 private:
  TempDir dir_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace qorin::test
