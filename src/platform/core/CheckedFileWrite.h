#pragma once
// A whole file written so that it is either all there or not changed: the
// bytes go to a temporary file in the same folder, every write and the close
// are checked, the data is synced to the disk (fsync), and only then is the
// temporary renamed over the path. Used where a half-written file would be
// taken for a whole one (frame recordings).
#include <cstdint>
#include <span>
#include <string>

namespace qorin {

// False with the reason (the step that failed and the system's message) when
// anything fails; the path is then untouched and the temporary removed.
bool writeFileChecked(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace qorin
