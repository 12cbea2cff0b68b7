#pragma once
// The game files this run needed and could not read or use, in the order
// they failed: the resources note them as they load, the commands read them
// after the frame to name each one to the user. Each path is kept once, with
// the first problem seen.
#include <string>
#include <vector>

namespace qorin {

enum class FileProblem {
  Missing,      // the archive gave no bytes for the path
  Damaged,      // bytes came back but could not be parsed or made into a resource
  Unsupported,  // well formed, but of a kind this viewer does not make (a texture format)
};

struct FileProblemRecord {
  std::string path;
  FileProblem problem = FileProblem::Missing;
};

// The run's list (process state), and the problems noted since the last
// mark (the window's frame marks before it draws, to tell which files the
// character shown now lacks).
struct FileProblems {
  static constexpr bool kGameData = true;
  std::vector<FileProblemRecord> records;
  std::vector<FileProblemRecord> sinceMark;
};

void noteFileProblem(const std::string& path, FileProblem problem);
const std::vector<FileProblemRecord>& fileProblems();
// The run's record of a path, or null when it never failed.
const FileProblemRecord* knownFileProblem(const std::string& path);
// Starts the list of problems noted from now on (each path once there too).
void markFileProblems();
const std::vector<FileProblemRecord>& fileProblemsSinceMark();
// "missing", "damaged" or "unsupported".
const char* fileProblemName(FileProblem problem);

}  // namespace qorin
