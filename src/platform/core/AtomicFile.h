#pragma once
// Every file the program writes goes through here: the bytes go to a
// temporary name in the same folder, every write and the close are checked,
// the data reach the disk (fsync) and only then the temporary is renamed over
// the path. A full disk, a folder that cannot be written or a killed process
// leaves either the old file or the whole new one, never a cut one; on a
// failure the temporary is removed and the error names the file and why
// ("cannot write PATH: No space left on device").
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qorin {

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// Several files that belong together (a .gltf with its .bin and pictures):
// all are written whole under temporary names before any is renamed into
// place; when one fails, none is left, the ones already renamed included.
// The bytes are the caller's and must outlive the call.
struct FileToWrite {
  std::string path;
  std::span<const uint8_t> bytes;
};
bool writeFilesAtomically(const std::vector<FileToWrite>& files, std::string& error);

// Whether files can be made in the folder ("" for the current one), checked
// by making and removing an empty one, so a long run that could not keep
// its results says so before it starts: false with "cannot write in FOLDER:
// Permission denied" (or "Read-only file system", ...).
bool checkFolderWritable(const std::string& folder, std::string& error);

}  // namespace qorin
