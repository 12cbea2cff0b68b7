// The program's own data files, looked up beside the running executable: the
// installed layout (PREFIX/bin beside PREFIX/share) before the build tree's
// (share/ staged beside the programs), and nothing but a regular file.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/core/DataFiles.h"

namespace qorin {
namespace {

namespace fs = std::filesystem;

TEST(DataFiles, InstalledLayoutThenBuildTreeThenNothing) {
  const std::string icon = "icons/hicolor/64x64/apps/app.png";
  struct Case {
    const char* what;
    std::vector<const char*> files;  // made under the temporary root
    const char* executableDir;
    const char* expected;  // relative to the root; null for none
  } cases[] = {
      {"installed under a prefix", {"usr/share/icons/hicolor/64x64/apps/app.png"}, "usr/bin",
       "usr/share/icons/hicolor/64x64/apps/app.png"},
      {"the build tree", {"build/share/icons/hicolor/64x64/apps/app.png"}, "build",
       "build/share/icons/hicolor/64x64/apps/app.png"},
      {"both: the installed one",
       {"p/share/icons/hicolor/64x64/apps/app.png", "p/bin/share/icons/hicolor/64x64/apps/app.png"}, "p/bin",
       "p/share/icons/hicolor/64x64/apps/app.png"},
      {"another prefix's file is not taken", {"other/share/icons/hicolor/64x64/apps/app.png"}, "usr/bin", nullptr},
      {"a folder of that name is no file", {"usr/share/icons/hicolor/64x64/apps/app.png/x"}, "usr/bin", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir root;
    for (const char* file : c.files) {
      fs::create_directories((root.path() / file).parent_path());
      test::writeBytes(root.path() / file, {1, 2, 3});
    }
    fs::create_directories(root.path() / c.executableDir);
    const fs::path found = findDataFile(root.path() / c.executableDir, icon);
    if (c.expected) EXPECT_EQ(found, root.path() / c.expected);
    else EXPECT_TRUE(found.empty()) << found;
  }
  EXPECT_TRUE(findDataFile(fs::path(), icon).empty()) << "no executable folder, no lookup";
}

TEST(DataFiles, TheRunningExecutablesFolder) {
  const fs::path dir = executableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::is_regular_file(dir / "test_platform")) << dir;
}

}  // namespace
}  // namespace qorin
