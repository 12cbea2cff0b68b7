#pragma once
#include <gtest/gtest.h>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::test {

// A test with a fresh archive state and a temporary game folder.
class ArchiveTest : public ::testing::Test {
 protected:
  FreshState state;
  void writeAndUse(const tools::ArchiveWriter& writer) {
    ASSERT_TRUE(writer.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }
  std::vector<uint8_t> read(const std::string& path, uint32_t* type = nullptr) {
    std::vector<uint8_t> bytes;
    uint32_t t = readFile(path, bytes);
    if (type) *type = t;
    return bytes;
  }
  static std::vector<uint8_t> pattern(size_t size, uint32_t seed = 1) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i) {
      x = x * 1103515245u + 12345u;
      // Half compressible runs, half noise, so deflate does real work.
      bytes[i] = (i / 64) % 2 ? static_cast<uint8_t>(x >> 16) : static_cast<uint8_t>(i / 64);
    }
    return bytes;
  }
  TempDir dir;
};

}  // namespace qorin::test
