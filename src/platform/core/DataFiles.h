#pragma once
// The program's own data files (its icon), found from where the running
// executable is: never from where it was built, so a copy installed under
// any prefix, unpacked from a package or left in the build tree all find
// theirs.
#include <filesystem>
#include <string>

namespace qorin {

// The folder of the running executable (/proc/self/exe); empty when the
// system cannot say.
std::filesystem::path executableDirectory();

// share/RELATIVE beside the executable's folder: DIR/../share/RELATIVE for a
// program installed as PREFIX/bin, then DIR/share/RELATIVE for the build
// tree, which stages its data there. Empty when neither exists.
std::filesystem::path findDataFile(const std::filesystem::path& executableDir, const std::string& relative);

// The same beside the running executable.
std::filesystem::path findDataFile(const std::string& relative);

}  // namespace qorin
