/*
 * Finds the program's data files from the executable's folder, read from the /proc/self/exe link,
 * trying the parent's share folder before the folder's own.
 */
#include "platform/core/DataFiles.h"

namespace qorin {

std::filesystem::path executableDirectory() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path findDataFile(const std::filesystem::path& executableDir, const std::string& relative) {
  if (executableDir.empty()) return {};
  for (const std::filesystem::path& share : {executableDir.parent_path() / "share", executableDir / "share"}) {
    std::error_code ec;
    std::filesystem::path candidate = share / relative;
    // The error_code form makes an unreadable candidate count as absent instead of throwing.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return {};
}

std::filesystem::path findDataFile(const std::string& relative) {
  return findDataFile(executableDirectory(), relative);
}

}  // namespace qorin
