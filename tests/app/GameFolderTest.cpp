/*
 * Tests how the game folder is found, checked and kept: version markers inside a folder, the
 * folder named in qorintool.ini in the current directory, the folder chooser asked again until it
 * gives a valid folder or is cancelled, and a length limit. SetUp gives each test its own working
 * directory and WINEPREFIX, and TearDown puts the old directory back and unsets WINEPREFIX. The
 * chooser is swapped for a lambda, so a test can see what was asked and answer it without a
 * dialog. The FreshState member lets one test start over between its cases.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FreshState.h"
#include "TestSupport.h"
#include "app/shell/GameFolder.h"
#include "archive/GameArchive.h"
#include "platform/core/FolderChooser.h"
#include "platform/core/ProfileFile.h"

namespace qorin::app {
namespace {

// Each test runs in its own current directory, since the settings file lives there.
class GameFolderTest : public ::testing::Test {
 protected:
  // The old directory is saved before the switch so TearDown can return to it; later tests would
  // otherwise run inside a deleted folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.path());
    // The default game folder is built from WINEPREFIX, which CancelKeepsTheSettingsFolder checks.
    setenv("WINEPREFIX", (work_.path() / "wine").c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    unsetenv("WINEPREFIX");
  }
  // Returns the folder without a final slash; callers add "/" where the setter or the expectation
  // needs one.
  std::string makeGame(const std::string& name, const std::string& marker, const std::string& content = "") {
    auto dir = work_.path() / name;
    std::filesystem::create_directories(dir / "game");
    test::writeBytes(dir / marker, std::vector<uint8_t>(content.begin(), content.end()));
    return dir.string();
  }
  // Reads the settings file as raw bytes, so line endings count when it is compared.
  std::string settings() {
    auto b = test::readBytes(work_.path() / "qorintool.ini");
    return {b.begin(), b.end()};
  }
  test::FreshState state;
  test::TempDir work_;
  std::filesystem::path previous_;
};

TEST_F(GameFolderTest, MarkersGiveTheVersion) {
  struct Case {
    std::string marker, content, version;
  } cases[] = {
      {"game/qoringame.ver", std::string(40, 'v'), std::string(32, 'v')},
      {"game/qoringame.ver", "2016.11.01", "2016.11.01"},
      {"qorin-eld-bench-character.exe", "", "bench-character"},
      {"qorin-thalvoren-bench.exe", "", "thalvoren-bench"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case sets a new archive folder, so the state is restarted and nothing left by the case
    // before can decide the version.
    state.startAfresh();
    // n gives every case its own folder (g0, g1, …), so markers from different cases never sit
    // side by side.
    std::string folder = makeGame("g" + std::to_string(n++), c.marker, c.content);
    setArchiveGameFolder(folder + "/");
    std::string version;
    ASSERT_TRUE(checkGameVersion(version)) << c.marker;
    EXPECT_EQ(version, c.version);
  }
  state.startAfresh();
  // A folder that does not exist has no marker, so no version is found.
  setArchiveGameFolder((work_.path() / "nothing/").string());
  std::string version;
  EXPECT_FALSE(checkGameVersion(version));
}

TEST_F(GameFolderTest, ValidSettingsFolderIsUsedAndLeftUnchanged) {
  std::string folder = makeGame("game", "game/qoringame.ver", "1");
  // The body uses CRLF and has no final slash; gameFolder() adds the slash, yet the file must come
  // back byte for byte.
  std::string body = "[BASIC]\r\nQORNI2DIR=" + folder + "\r\n";  // no final slash
  test::writeBytes("qorintool.ini", std::vector<uint8_t>(body.begin(), body.end()));
  bool asked = false;
  // The comma expression records the call and then returns false, so any call would both be seen
  // and cancel.
  setFolderChooser([&](const FolderRequest&, std::string&) { return asked = true, false; });
  EXPECT_TRUE(setupGameFolder(false));
  EXPECT_FALSE(asked);
  EXPECT_EQ(gameFolder(), folder + "/");
  EXPECT_EQ(settings(), body);
}

TEST_F(GameFolderTest, BrowseLoopsUntilValidAndWritesTheChoice) {
  std::string good = makeGame("good", "qorin-thalvoren-bench.exe");
  // The first answer names a folder that was never made, so it is refused and the chooser is asked
  // once more; that gives the two titles checked below.
  std::vector<std::string> answers = {(work_.path() / "bad").string(), good};
  std::vector<std::string> titles;
  setFolderChooser([&](const FolderRequest& r, std::string& chosen) {
    titles.push_back(r.title);
    // Returning false once the answers run out acts as a cancel, so a broken loop ends instead of
    // asking forever.
    if (answers.empty()) return false;
    chosen = answers.front();
    answers.erase(answers.begin());
    return true;
  });
  EXPECT_TRUE(setupGameFolder(false));
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Please Select folder of 'Vostrelle Chronicle'");
  EXPECT_EQ(gameFolder(), good + "/");
  EXPECT_EQ(getProfileString("BASIC", "QORNI2DIR", "", "qorintool.ini"), good + "/");
}

TEST_F(GameFolderTest, CancelKeepsTheSettingsFolder) {
  // Cancelling at once leaves the default folder in use and creates no settings file.
  setFolderChooser([](const FolderRequest&, std::string&) { return false; });
  EXPECT_FALSE(setupGameFolder(false));
  EXPECT_EQ(gameFolder(), defaultGameFolder());
  EXPECT_EQ(defaultGameFolder(), (work_.path() / "wine").string() + "/drive_c/Program Files/Dravenmoor/Vostrelle Chronicle/");
  EXPECT_FALSE(std::filesystem::exists("qorintool.ini"));
}

TEST_F(GameFolderTest, TooLongFolderIsRefused) {
  std::string error;
  // With the leading slash this is kMaxGameFolderChars + 1 characters and is refused; the accepted
  // one below is kMaxGameFolderChars - 1.
  std::string longFolder = "/" + std::string(kMaxGameFolderChars, 'x');
  EXPECT_FALSE(setGameFolder(longFolder, error));
  EXPECT_NE(error.find("too long"), std::string::npos);
  EXPECT_TRUE(setGameFolder("/" + std::string(kMaxGameFolderChars - 2, 'x'), error));
}

}  // namespace
}  // namespace qorin::app
