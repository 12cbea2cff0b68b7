#pragma once
// The version of this build, written at build time (cmake/BuildVersion.cmake).

namespace qorin::app {

// The project's version from CMake, e.g. "1.0.0".
extern const char* const kProjectVersion;
// `git describe --tags --always --dirty` of the checkout built from, or empty
// when the sources were not a git checkout.
extern const char* const kGitDescribe;

}  // namespace qorin::app
