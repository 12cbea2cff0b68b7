/*
 * Gives tests a private temporary folder removed when it goes out of scope, a trace sink that
 * records lines while one object lives, paths read from environment variables with build-time
 * defaults, whole-file byte reading and writing, and a shell command run with its output captured.
 * runCommand builds on TempDir and readBytes: the shell sends stdout and stderr into files in a
 * fresh folder, which are read back before the folder is removed.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Trace.h"

namespace qorin::test {

TempDir::TempDir() {
  // The process id, this atomic counter and a random number together keep folder names apart
  // across processes and across objects made in one process.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("qorin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TraceCapture::TraceCapture() {
  setTraceSink([this](std::string_view line) { lines_.emplace_back(line); });
}
TraceCapture::~TraceCapture() { setTraceSink(nullptr); }

bool TraceCapture::contains(const std::string& text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
std::string TraceCapture::all() const {
  std::string s;
  for (const auto& l : lines_) s += l;
  return s;
}

std::string sourceDir() {
  const char* s = std::getenv("QORIN_SOURCE_DIR");
  return s ? s : QORIN_SOURCE_DIR_DEFAULT;
}

std::string qorinviewPath() {
  const char* b = std::getenv("QORIN_BUILD_DIR");
  return std::string(b ? b : QORIN_BUILD_DIR_DEFAULT) + "/qorinview";
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CommandResult runCommand(const std::string& commandLine) {
  TempDir dir;
  auto outPath = dir.path() / "out";
  auto errPath = dir.path() / "err";
  // Standard input comes from /dev/null, so the command cannot wait on the test's input.
  std::string full = commandLine + " >" + outPath.string() + " 2>" + errPath.string() + " </dev/null";
  int status = std::system(full.c_str());
  CommandResult r;
  // A command ended by a signal gives -1 instead of an exit status.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto out = readBytes(outPath), err = readBytes(errPath);
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

}  // namespace qorin::test
