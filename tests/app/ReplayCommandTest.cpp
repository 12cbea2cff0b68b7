// render --record and qorinview replay: a frame written as a recording and
// drawn again from it gives the picture render wrote; the refusals of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "tests/render/FrameGameFolder.h"

namespace qorin::test {
namespace {

// Each test writes a one-monster game folder and runs qorinview from the out folder.
class ReplayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::ArchiveWriter writer;
    addFrameMonster(writer);
    ASSERT_TRUE(writer.write(game.folder()));
  }
  CommandResult qorinview(const std::string& arguments) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' " + arguments);
  }
  // The monster and distance are fixed here, so a recording and its picture describe the same
  // frame.
  std::string renderMonster(const std::string& options) {
    return "render --game '" + game.path().string() + "' --monster 1:1:0 --distance 4 " + options;
  }
  std::string quoted(const std::filesystem::path& path) const { return "'" + path.string() + "'"; }
  // The names are sorted so the comparison does not depend on the order the directory lists them
  // in.
  std::vector<std::string> folderEntries(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir game, out;
};

TEST_F(ReplayCommandTest, ReplayDrawsThePictureRenderWrote) {
  const auto rendered = out.path() / "rendered.png", recording = out.path() / "frame.qd9",
             replayed = out.path() / "replayed.png";
  // One run both writes the PNG and records the frame.
  CommandResult r = qorinview(renderMonster("--out " + quoted(rendered) + " --record " + quoted(recording)));
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<uint8_t> file = readBytes(recording);
  // The recording has to be more than 32 bytes long and start with "QD9R".
  ASSERT_GT(file.size(), 32u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "QD9R");
  // Only the picture and the recording: the recording's temporary is gone.
  EXPECT_EQ(folderEntries(out.path()), (std::vector<std::string>{"frame.qd9", "rendered.png"}));

  // The replay draws from the recording alone; no --game is passed.
  r = qorinview("replay " + quoted(recording) + " --out " + quoted(replayed));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Empty stderr is the replay's sign that every recorded result matched.
  EXPECT_EQ(r.err, "") << "every call gave the result it was recorded with";
  // The same device draws the same calls: the same PNG, byte for byte.
  EXPECT_EQ(readBytes(replayed), readBytes(rendered));
}

// Each case gives the reason it should fail and the text stderr must contain.
TEST_F(ReplayCommandTest, RefusalsSayWhy) {
  const auto png = out.path() / "a.png";
  const struct {
    const char* what;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"a capture of many frames", renderMonster("--out " + quoted(out.path() / "a.webp") +
                                                 " --frames 3 --record " + quoted(out.path() / "a.qd9")),
       "--record takes one frame"},
      {"a recording into a missing folder",
       renderMonster("--out " + quoted(png) + " --record " + quoted(out.path() / "missing" / "a.qd9")),
       "cannot write " + (out.path() / "missing" / "a.qd9").string() + ": No such file or directory"},
      {"a recording over a folder", renderMonster("--out " + quoted(png) + " --record " + quoted(game.path())),
       "cannot write " + game.path().string() + ": Is a directory"},
      {"a replay of a missing file", "replay " + quoted(out.path() / "none.qd9") + " --out " + quoted(png),
       "cannot read"},
      {"a replay of a file that is no recording",
       "replay " + quoted(game.path() / "game" / "qoringame.ver") + " --out " + quoted(png),
       "not a frame recording"},
      {"a replay without --out", "replay " + quoted(png), "--out is required"},
  };
  // Any case can hit a missing device, which skips the whole test rather than counting the run as
  // failed.
  for (const auto& c : cases) {
    CommandResult r = qorinview(c.arguments);
    if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
  // No temporary is left beside the game folder the recording could not replace.
  for (const std::string& name : folderEntries(game.path().parent_path()))
    EXPECT_EQ(name.find(game.path().filename().string() + "."), std::string::npos) << name;
}

}  // namespace
}  // namespace qorin::test
