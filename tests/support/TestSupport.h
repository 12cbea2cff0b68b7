#pragma once
// Helpers shared by every test program: temporary folders, captured trace
// lines, and a clean process-wide state per test.
#include <filesystem>
#include <string>
#include <vector>

namespace qorin::test {

// A fresh folder removed again at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The folder as a game folder string, ending in '/'.
  std::string folder() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// Captures every trace line while alive (tracing need not be on).
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  std::string all() const;

 private:
  std::vector<std::string> lines_;
};

// Runs a command line and returns its exit code, with stdout and stderr.
struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
CommandResult runCommand(const std::string& commandLine);

// build/qorinview of this build.
std::string qorinviewPath();
// The source tree's root.
std::string sourceDir();

std::vector<uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace qorin::test
