#pragma once
// Files as the viewer uses them: whole-file reads, random-access reads of the
// archive's dat files, existence checks and small writes (the settings file).
//
// All access goes through the process-wide FileSystem so tests and fuzzers can
// serve files from memory. The default reads the real disk.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qorin {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual uint64_t size() const = 0;
  // Reads up to count bytes at offset; returns the number read (short at the end).
  virtual size_t readAt(uint64_t offset, void* out, size_t count) = 0;
};

// What tells one version of a file from another without reading it: a file
// replaced, cut or removed gives another stamp.
struct FileStamp {
  bool present = false;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t identity = 0;  // the file itself (device and inode on disk)
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<RandomAccessFile> openRead(const std::string& path) = 0;
  virtual FileStamp stamp(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  virtual bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
};

// The context's file system (the real disk until another is set; null sets
// the disk again).
FileSystem& fileSystem();
void setFileSystem(std::shared_ptr<FileSystem> fs);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);
bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeWholeFile(const std::string& path, const std::string& text);

// Files held in memory by path; a test or fuzzer installs one with setFileSystem.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files;
  size_t openCount = 0;  // how many openRead calls found a file

  void put(const std::string& path, std::vector<uint8_t> bytes);
  std::unique_ptr<RandomAccessFile> openRead(const std::string& path) override;
  FileStamp stamp(const std::string& path) override;
  bool exists(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) override;
};

}  // namespace qorin
