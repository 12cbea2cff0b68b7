// Every kind of output written onto a full disk (a small tmpfs filled up, or
// a file-size limit where no tmpfs can be mounted): the command exits non-zero,
// names the file and the reason, and leaves no file, cut or whole, behind.
// A batch lists each picture in failures.tsv (or on stderr when even that
// cannot be written) and, once there is room, a run again draws them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DemoGameSuite.h"
#include "FullFolder.h"
#include "PictureDecoding.h"
#include "TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

class FullDisk : public DemoGameSuite {
 protected:
  CommandResult run(const std::string& args, const FullFolder* limited) {
    return runCommand("cd '" + work.path().string() + "' && " + (limited ? limited->shellPrefix() : "") + "'" +
                      qorinviewPath() + "' " + args);
  }
  std::string game() const { return " --game '" + game_->path().string() + "' "; }
  TempDir work;
};

TEST_F(FullDisk, EveryOutputFailsWithTheFileAndTheReasonAndLeavesNothing) {
  FullFolder full;
  const std::string folder = full.path().string();
  {
    std::ofstream list(work.path() / "list.tsv");
    for (const auto& c : demo::demoCharacters()) list << c.name << "\t" << c.kind << "\t" << c.argument << "\n";
  }
  const std::string list = (work.path() / "list.tsv").string();
  struct Case {
    std::string args;
    int exitCode;
    std::string file;  // named in the message
  };
  // Pictures of 128 x 128, larger than the size limit's 512 bytes.
  const std::string monster = "--monster 1:1:1 --size 128x128 --distance 3";
  const Case cases[] = {
      {"render" + game() + monster + " --out '" + folder + "/x.png'", 1, folder + "/x.png"},
      {"render" + game() + monster + " --out '" + folder + "/x.webp'", 1, folder + "/x.webp"},
      {"render" + game() + monster + " --out '" + folder + "/x.gif'", 1, folder + "/x.gif"},
      {"render" + game() + monster + " --frames 3 --out '" + folder + "/n%02d.png'", 1, folder + "/n00.png"},
      {"render" + game() + monster + " --frames 3 --out '" + folder + "/a.webp'", 1, folder + "/a.webp"},
      {"render" + game() + monster + " --frames 3 --out '" + folder + "/a.gif'", 1, folder + "/a.gif"},
      {"render" + game() + "--batch '" + list + "' --size 128x128 --out-dir '" + folder + "'", 2,
       folder + "/Aldric.png"},
      {"render" + game() + "--batch '" + list + "' --size 128x128 --format webp --out-dir '" + folder + "'", 2,
       folder + "/Aldric.webp"},
      {"render" + game() + "--batch '" + list + "' --size 128x128 --format gif --out-dir '" + folder + "'", 2,
       folder + "/Aldric.gif"},
      {"export" + game() + "--monster 1:1:1 --out '" + folder + "/m.glb'", 1, folder + "/m.glb"},
      {"export" + game() + "--monster 1:1:1 --out '" + folder + "/m.gltf'", 1, folder + "/m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandResult r = run(c.args, &full);
    if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Said on stderr, or for a batch in failures.tsv when that could be written.
    std::string said = r.err;
    if (std::filesystem::exists(full.path() / "failures.tsv")) {
      const std::vector<uint8_t> lines = readBytes(full.path() / "failures.tsv");
      said += std::string(lines.begin(), lines.end());
      // The summary sends the reader where the lines are: the file, stderr
      // (when the disk had no room for them) or both.
      const size_t inFile = size_t(std::count(lines.begin(), lines.end(), '\n'));
      const std::string failures = folder + "/failures.tsv";
      const std::string where = inFile == 5   ? "5 failed; see " + failures + "\n"
                                : inFile == 0 ? "5 failed; listed above (" + failures + " could not be written)"
                                              : "5 failed; see " + failures + " and the " +
                                                    std::to_string(5 - inFile) + " listed above";
      EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    }
    EXPECT_NE(said.find("cannot write " + c.file), std::string::npos) << said;
    EXPECT_NE(said.find(full.reason()), std::string::npos) << said;
    // A batch's failures file may be there (empty when the disk had no room
    // for a line); nothing else is.
    for (const std::string& name : full.entries())
      if (name != "failures.tsv") ADD_FAILURE() << "left behind: " << name;
    std::filesystem::remove(full.path() / "failures.tsv");
  }
}

// The run: a full disk under a batch, then room made and the same
// run again draws every picture, whole.
TEST_F(FullDisk, ABatchResumedOnceThereIsRoomDrawsEverything) {
  FullFolder full;
  {
    std::ofstream list(work.path() / "list.tsv");
    for (const auto& c : demo::demoCharacters()) list << c.name << "\t" << c.kind << "\t" << c.argument << "\n";
  }
  const std::string args = "render" + game() + "--batch '" + (work.path() / "list.tsv").string() +
                           "' --size 128x128 --out-dir '" + full.path().string() + "'";
  CommandResult r = run(args, &full);
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.out.find("0 rendered, 0 already there, 5 failed, of 5"), std::string::npos) << r.out;
  full.makeRoom();
  r = run(args, nullptr);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("5 rendered, 0 already there, 0 failed, of 5"), std::string::npos) << r.out;
  for (const auto& c : demo::demoCharacters()) EXPECT_EQ(readPng(full.path() / (c.name + ".png")).width, 128);
}

}  // namespace
}  // namespace qorin::test
