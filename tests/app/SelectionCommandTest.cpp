// describe and render take the selection dialog's choices (--enpc, --bnpc,
// --mount, --minion), applied to the demo game's sheets as the dialog does.
#include <gtest/gtest.h>

#include <vector>

#include "DemoGameSuite.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/ProcessContext.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

class SelectionCommand : public DemoGameSuite {
 protected:
  CommandResult run(const std::string& command, const std::string& args) {
    return runCommand("cd " + cwd.path().string() + " && " + qorinviewPath() + " " + command + " --game " +
                      game_->path().string() + " " + args);
  }
  TempDir cwd;
};

TEST_F(SelectionCommand, DescribeBuildsTheCharacterTheRowChooses) {
  struct Case {
    const char* args;
    const char* kind;
  } cases[] = {
      {"--enpc 1000168", "{\"kind\": 1,"},
      {"--enpc 1000171", "{\"kind\": 3,"},
      {"--bnpc 2", "{\"kind\": 1,"},
      {"--mount 1", "{\"kind\": 2,"},
      {"--minion 1", "{\"kind\": 3,"},
  };
  for (const Case& c : cases) {
    auto r = run("describe", c.args);
    ASSERT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.rfind(c.kind, 0), 0u) << c.args << ": " << r.out.substr(0, 40);
  }
}

TEST_F(SelectionCommand, ChoicesThatNameNoCharacterOrClashFail) {
  struct Case {
    const char* command;
    const char* args;
    const char* message;
  } cases[] = {
      {"describe", "--enpc 1000168 --monster 1:1:1", "exactly one of"},
      {"describe", "--enpc 1000168 --mount 1", "exactly one of"},
      // Rows the sheets lack are told from rows that choose nothing.
      {"describe", "--enpc 4000000", "qorinview describe: no such row: ENpcBase has no row 4000000\n"},
      {"render", "--mount 999 --out x.png", "qorinview render: no such row: Mount has no row 999\n"},
  };
  for (const Case& c : cases) {
    auto r = run(c.command, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

// The load table's "dance*" path is tried and fails on the intact game: it is
// marked as a pattern in the JSON and named as no missing file on stderr.
TEST_F(SelectionCommand, AnimationPatternIsNoMissingFile) {
  auto r = run("describe", "--enpc 1000168");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/emote/dance*.pap\", \"loaded\": false, \"pattern\": true}"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("_loop.pap\", \"loaded\": true, \"pattern\""), std::string::npos);
  EXPECT_EQ(r.err, "");
  r = run("render", "--enpc 1000168 --size 32x32 --out human.png");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A game that holds a file under the load table's literal "dance*" path:
// the character loads it as any other animation file.
TEST_F(SelectionCommand, AFileUnderTheLiteralPatternPathIsLoaded) {
  auto r = run("describe", "--enpc 1000168");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t star = r.out.find("/emote/dance*.pap\"");
  ASSERT_NE(star, std::string::npos) << r.out;
  const size_t open = r.out.rfind('"', star);
  const std::string pattern = r.out.substr(open + 1, star + 16 - open);
  ASSERT_EQ(pattern.rfind("chara/human/c", 0), 0u) << pattern;
  const std::string dancePath = pattern.substr(0, pattern.size() - 5) + "05_loop.pap";

  std::vector<uint8_t> dance;
  {
    ProcessContext context;
    ContextScope bound(context);
    setArchiveGameFolder(game_->folder());
    ASSERT_NE(readFile(dancePath, dance), 0u) << dancePath;
  }
  TempDir withFile;
  {
    demo::DemoArchive archive;
    archive.writer.version = "2016.11.01.0000.0000";
    demo::buildDemoGame(archive);
    archive.standard(pattern, dance);
    ASSERT_TRUE(archive.writer.write(withFile.folder()));
  }
  auto onGame = [&](const std::string& command, const std::string& args) {
    return runCommand("cd " + cwd.path().string() + " && " + qorinviewPath() + " " + command + " --game " +
                      withFile.path().string() + " " + args);
  };
  r = onGame("describe", "--enpc 1000168");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(pattern + "\", \"loaded\": true, \"pattern\": true}"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  r = onGame("render", "--enpc 1000168 --size 32x32 --out human.png");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(SelectionCommand, RenderDrawsTheChosenCharacter) {
  auto r = run("render", "--mount 1 --size 64x64 --out mount.png");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(cwd.path() / "mount.png"));
}

}  // namespace
}  // namespace qorin::test
