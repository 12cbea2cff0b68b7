/*
 * Walks the shared file-problem records in the order they were recorded, skips each one
 * isExpectedFileProblem accepts, and prints one stderr warning for every other record.
 */
#include "app/commands/FileWarnings.h"

#include <cstdio>

#include "chara/ExpectedProblems.h"
#include "resource/FileProblems.h"

namespace qorin::app {

size_t printFileWarnings(const char* command) {
  size_t printed = 0;
  for (const FileProblemRecord& record : fileProblems()) {
    if (isExpectedFileProblem(record)) continue;
    std::fprintf(stderr, "qorinview %s: warning: %s: %s\n", command, record.path.c_str(),
                 fileProblemName(record.problem));
    ++printed;
  }
  return printed;
}

}  // namespace qorin::app
