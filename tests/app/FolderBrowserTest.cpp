// The game folder browser's walking of folders, without its window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "app/shell/FolderBrowser.h"

namespace qorin::app {
namespace {

namespace fs = std::filesystem;

TEST(FolderBrowserState, WalksFoldersAndChoosesTheHighlightedOne) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  fs::create_directories(dir.path() / "Dravenmoor" / "Vostrelle Chronicle" / "game");
  fs::create_directories(dir.path() / "Another");
  std::ofstream(dir.path() / "notes.txt") << "not a folder";

  FolderBrowserState b;
  // A folder that doesn't exist opens at the nearest one above it.
  b.open(root + "/Dravenmoor/missing/deeper");
  EXPECT_EQ(b.current(), root + "/Dravenmoor");
  EXPECT_EQ(b.subfolders(), std::vector<std::string>({"Vostrelle Chronicle"}));
  EXPECT_EQ(b.selection(), root + "/Dravenmoor");  // nothing highlighted: the current one

  EXPECT_TRUE(b.up());
  EXPECT_EQ(b.current(), root);
  EXPECT_EQ(b.subfolders(), std::vector<std::string>({"Another", "Dravenmoor"}));  // files are left out, sorted
  b.highlight(1);
  EXPECT_EQ(b.selection(), root + "/Dravenmoor");
  b.highlight(7);  // out of range: the current folder
  EXPECT_EQ(b.selection(), root);

  // Only real subfolders are entered; names that climb out are refused.
  for (const char* bad : {"notes.txt", "..", ".", "", "Dravenmoor/Vostrelle Chronicle", "missing"}) {
    EXPECT_FALSE(b.enter(bad)) << bad;
    EXPECT_EQ(b.current(), root) << bad;
  }
  EXPECT_TRUE(b.enter("Dravenmoor"));
  EXPECT_TRUE(b.enter("Vostrelle Chronicle"));
  EXPECT_EQ(b.current(), root + "/Dravenmoor/Vostrelle Chronicle");
  EXPECT_EQ(b.highlighted(), -1);  // a new listing highlights nothing

  // A typed path is taken only when it is a folder.
  EXPECT_FALSE(b.go(root + "/notes.txt"));
  EXPECT_FALSE(b.go(""));
  EXPECT_EQ(b.current(), root + "/Dravenmoor/Vostrelle Chronicle");
  EXPECT_TRUE(b.go(root + "/Another/"));
  EXPECT_EQ(b.current(), root + "/Another");

  // The root has no parent.
  b.open("/");
  EXPECT_FALSE(b.up());
  EXPECT_EQ(b.current(), "/");
}

}  // namespace
}  // namespace qorin::app
