#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "chara/PapLoadTable.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "platform/core/FileSystem.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/SampleGame.h"

namespace qorin::test {

// A test with fresh archive and character caches and a temporary game folder.
class CharaTest : public ::testing::Test {
 protected:
  void startAfresh() { state.startAfresh(); }
  FreshState state;
  // Writes the game folder and points the archive at it.
  void use(const tools::ArchiveWriter& writer) {
    ASSERT_TRUE(writer.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }
  // An empty game folder (every file missing).
  void useEmpty() {
    tools::ArchiveWriter writer;
    writer.addStandard("chara/placeholder.txt", std::string("x"));
    use(writer);
  }
  // The sample game with one character of each kind.
  void useSample() {
    tools::ArchiveWriter writer;
    tools::addSampleGame(writer);
    use(writer);
  }
  TempDir dir;
};

}  // namespace qorin::test
