/*
 * Keeps, in the process context, the list of files that failed and the list noted since the last
 * mark. noteFileProblem adds a path to each list only when that list lacks it. markFileProblems
 * clears only the second list, so a path already in the run's list can appear again after a mark.
 * Lookups are linear searches by exact path.
 */
#include "resource/FileProblems.h"

#include <algorithm>

#include "platform/core/ProcessContext.h"

namespace qorin {

namespace {

const FileProblemRecord* findRecord(const std::vector<FileProblemRecord>& records, const std::string& path) {
  // Paths compare as exact strings, so a path spelled with different case or separators counts as
  // another file.
  auto it = std::find_if(records.begin(), records.end(), [&path](const FileProblemRecord& r) { return r.path == path; });
  return it == records.end() ? nullptr : &*it;
}

}  // namespace

void noteFileProblem(const std::string& path, FileProblem problem) {
  FileProblems& problems = currentContext().get<FileProblems>();
  // The first problem noted for a path is kept; a later, different problem for the same path is
  // ignored.
  if (!findRecord(problems.records, path)) problems.records.push_back({path, problem});
  // Checked apart from the run's list, so after a mark a path that failed earlier goes into this
  // list again.
  if (!findRecord(problems.sinceMark, path)) problems.sinceMark.push_back({path, problem});
}

const std::vector<FileProblemRecord>& fileProblems() { return currentContext().get<FileProblems>().records; }

const FileProblemRecord* knownFileProblem(const std::string& path) {
  return findRecord(currentContext().get<FileProblems>().records, path);
}

void markFileProblems() { currentContext().get<FileProblems>().sinceMark.clear(); }

const std::vector<FileProblemRecord>& fileProblemsSinceMark() { return currentContext().get<FileProblems>().sinceMark; }

const char* fileProblemName(FileProblem problem) {
  switch (problem) {
    case FileProblem::Missing: return "missing";
    case FileProblem::Damaged: return "damaged";
    case FileProblem::Unsupported: return "unsupported";
  }
  // A value outside the three named cases reads as "damaged".
  return "damaged";
}

}  // namespace qorin
