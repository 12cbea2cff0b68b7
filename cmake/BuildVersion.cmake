# Script mode: writes OUTPUT, a C++ source holding the project's version and,
# when SOURCE_DIR is a git checkout, what `git describe` says of it. The file
# is rewritten only when its text changes, so a build of an unchanged tree
# compiles and links nothing again.
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -P BuildVersion.cmake
set(describe "")
find_package(Git QUIET)
if(GIT_FOUND)
  # Only the project's own checkout counts: a source tree unpacked inside some
  # other repository has no history of its own.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --tags --always --dirty
                      OUTPUT_VARIABLE describe RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT rc EQUAL 0)
        set(describe "")
      endif()
    endif()
  endif()
endif()

set(text "// Written by cmake/BuildVersion.cmake at build time.
#include \"app/commands/BuildVersion.h\"

namespace qorin::app {
const char* const kProjectVersion = \"${VERSION}\";
const char* const kGitDescribe = \"${describe}\";
}  // namespace qorin::app
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
