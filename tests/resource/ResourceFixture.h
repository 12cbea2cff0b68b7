#pragma once
// A test with a temporary game folder, fresh process state (archive, shader
// stores, package cache, staining template, device) and helpers that build
// the game files with our writers.
#include <gtest/gtest.h>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "resource/CQorinShaderPack.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "resource/StainingTemplate.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::test {

class ResourceTest : public ::testing::Test {
 protected:
  FreshState state;
  void writeAndUse() {
    ASSERT_TRUE(writer.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }
  TempDir dir;
  tools::ArchiveWriter writer;
};

// The lines captured that start with prefix.
inline std::vector<std::string> linesStartingWith(const TraceCapture& capture, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : capture.lines())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace qorin::test
