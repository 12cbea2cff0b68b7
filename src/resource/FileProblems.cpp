#include "resource/FileProblems.h"

#include <algorithm>

#include "platform/core/ProcessContext.h"

namespace qorin {

void noteFileProblem(const std::string& path, FileProblem problem) {
  auto& records = currentContext().get<FileProblems>().records;
  const bool known =
      std::any_of(records.begin(), records.end(), [&path](const FileProblemRecord& r) { return r.path == path; });
  if (!known) records.push_back({path, problem});
}

const std::vector<FileProblemRecord>& fileProblems() { return currentContext().get<FileProblems>().records; }

const char* fileProblemName(FileProblem problem) {
  switch (problem) {
    case FileProblem::Missing: return "missing";
    case FileProblem::Damaged: return "damaged";
    case FileProblem::Unsupported: return "unsupported";
  }
  return "damaged";
}

}  // namespace qorin
