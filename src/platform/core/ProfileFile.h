#pragma once
// The settings file with Windows profile-file behaviour: "[section]" headers
// and "key=value" lines, sections and keys compared without regard to case,
// a missing key gives the caller's default, and a write changes or adds one
// line while keeping every other line of the file as it was.
#include <string>

namespace qorin {

// GetPrivateProfileString: the value (surrounding blanks removed, one pair of
// enclosing quotes stripped), cut to capacity - 1 characters like the Windows
// reader does; the default when the file, section or key is absent.
std::string getProfileString(const std::string& section, const std::string& key, const std::string& fallback,
                             const std::string& path, size_t capacity = 1024);
// GetPrivateProfileInt: the leading decimal number of the value; the default
// when absent. A value that does not start with a number gives 0.
int getProfileInt(const std::string& section, const std::string& key, int fallback, const std::string& path);
// WritePrivateProfileString: replaces the key's value or adds the key (and the
// section) at the end of its section; true when the file was written.
bool writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path);

}  // namespace qorin
