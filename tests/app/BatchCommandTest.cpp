// qorinview render --batch / --sheet on the demo game: one picture a
// character, failures listed and the run going on, resume by skipping the
// whole pictures there and drawing cut ones again, exit codes, a run stopped
// by SIGTERM, lists from standard input, and shards that split the list
// without overlap.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "DemoGameSuite.h"
#include "PictureDecoding.h"
#include "TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The pictures in a folder, by file name.
std::set<std::string> pictures(const std::filesystem::path& folder) {
  std::set<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "failures.tsv") names.insert(name);
  }
  return names;
}

class BatchCommand : public DemoGameSuite {
 protected:
  // Runs render in the work folder; env is put before the program.
  CommandResult render(const std::string& args, const std::string& env = "") {
    return runCommand("cd '" + work.path().string() + "' && " + env + " '" + qorinviewPath() + "' render --game '" +
                      game_->path().string() + "' " + args);
  }
  // The demo's characters as qorin-demo --characters lists them, plus lines.
  std::string writeList(const std::string& extra = "") {
    std::string text;
    for (const auto& c : demo::demoCharacters()) text += c.name + "\t" + c.kind + "\t" + c.argument + "\n";
    const auto path = work.path() / "list.tsv";
    std::ofstream(path) << text << extra;
    return path.string();
  }
  std::filesystem::path dir(const std::string& name) const { return work.path() / name; }
  TempDir work;
};

#define SKIP_WITHOUT_DEVICE(result) \
  if ((result).exitCode == 1 && (result).err.find("no device") != std::string::npos) GTEST_SKIP() << (result).err

// A batch's pictures are drawn at twice their size; a single render compared
// with one is drawn so too.
constexpr const char* kBatchScale = " --supersample 2";

// Every picture in the folder decodes whole.
void expectWholePictures(const std::filesystem::path& folder) {
  for (const auto& name : pictures(folder)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.find(".part"), std::string::npos);
    EXPECT_GT(readPng(folder / name).width, 0);
  }
}

TEST_F(BatchCommand, FailuresAreListedTheRestDrawnAndAResumedRunSkipsWhatExists) {
  const std::string list = writeList("Nobody\tmonster\t9:9:9\nGarbled\tmonster\t1:x\n\nno tabs here\n");
  const std::string args = "--batch '" + list + "' --out-dir '" + dir("out").string() + "' --size 64x64";
  CommandResult r = render(args);
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.out.find("5 rendered, 0 already there, 3 failed, of 8"), std::string::npos) << r.out;
  EXPECT_EQ(pictures(dir("out")),
            (std::set<std::string>{"Aldric.png", "Mira.png", "Demo Bird.png", "Horned Blob.png", "Demo Sword.png"}));
  const std::string failures = readText(dir("out") / "failures.tsv");
  for (const char* line : {"Nobody\tnothing of the character could be drawn (chara/monster/m0009",
                           "Garbled\t--monster needs ID:BODY:VARIANT", "line 9\texpected NAME<TAB>KIND<TAB>ARGUMENT"})
    EXPECT_NE(failures.find(line), std::string::npos) << failures;
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), 3);

  // Each picture is the one render draws for that character alone.
  for (const auto& c : demo::demoCharacters()) {
    SCOPED_TRACE(c.name);
    const auto alone = dir(c.name + ".png");
    ASSERT_EQ(render("--" + c.kind + " '" + c.argument + "' --size 64x64" + kBatchScale + " --out '" +
                     alone.string() + "'")
                  .exitCode,
              0);
    EXPECT_EQ(differingPixels(readPng(dir("out") / (c.name + ".png")), readPng(alone)), 0u);
  }

  // Resume: a whole picture that is there stays as it is; a missing one, a
  // cut one (a full disk, a kill during an older build's write) and an
  // empty one are drawn again.
  const std::vector<uint8_t> mira = readBytes(dir("out") / "Mira.png");
  const std::vector<uint8_t> other = readBytes(dir("out") / "Horned Blob.png");
  writeBytes(dir("out") / "Aldric.png", other);
  std::filesystem::remove(dir("out") / "Demo Sword.png");
  writeBytes(dir("out") / "Mira.png", std::vector<uint8_t>(mira.begin(), mira.begin() + 4096));
  writeBytes(dir("out") / "Demo Bird.png", {});
  r = render(args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.out.find("3 rendered, 2 already there, 3 failed, of 8"), std::string::npos) << r.out;
  EXPECT_EQ(readBytes(dir("out") / "Aldric.png"), other);
  EXPECT_EQ(readBytes(dir("out") / "Mira.png"), mira);
  EXPECT_EQ(readPng(dir("out") / "Demo Bird.png").width, 64);
  EXPECT_EQ(readPng(dir("out") / "Demo Sword.png").width, 64);
  // The failures file is this run's, and no temporary file is left.
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), 3);
  EXPECT_EQ(readText(dir("out") / "failures.tsv"), failures);
  for (const auto& name : pictures(dir("out"))) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST_F(BatchCommand, AllDrawnExitsZeroAndTransparentWebpKeepsTheSingleRendersPixels) {
  const auto list = work.path() / "two.tsv";
  std::ofstream(list) << "blob\tmonster\t1:1:1\r\nsword\tweapon\t101:1:1:4\r\n";
  CommandResult r = render("--batch '" + list.string() + "' --out-dir '" + dir("webp").string() +
                           "' --size 48x64 --format webp --transparent --time 0.4 --yaw 0.3");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir("webp") / "failures.tsv"));
  EXPECT_EQ(pictures(dir("webp")), (std::set<std::string>{"blob.webp", "sword.webp"}));
  ASSERT_EQ(render("--monster 1:1:1 --size 48x64 --transparent --time 0.4 --yaw 0.3" + std::string(kBatchScale) +
                   " --out '" + dir("blob.png").string() + "'")
                .exitCode,
            0);
  WebpFrames webp;
  ASSERT_TRUE(readWebp(dir("webp") / "blob.webp", webp));
  ASSERT_EQ(webp.frames.size(), 1u);
  EXPECT_EQ(webp.frames[0].rgba, readPng(dir("blob.png")).rgba);
}

// --anim in a batch: a character that has not loaded the animation fails
// with render's reason; the ones that have it are drawn with it.
TEST_F(BatchCommand, ACharacterWithoutTheAnimationFailsWithTheNamesItHas) {
  const std::string list = writeList();
  CommandResult r =
      render("--batch '" + list + "' --out-dir '" + dir("out").string() + "' --size 32x32 --anim cbem_dance01_2lp");
  SKIP_WITHOUT_DEVICE(r);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  const std::string failures = readText(dir("out") / "failures.tsv");
  EXPECT_NE(failures.find("Horned Blob\tthe character has no animation named cbem_dance01_2lp; it has cbnm_id0, "
                          "cbbm_atk1\n"),
            std::string::npos)
      << failures;
  // Mira dances: her picture is the single render's.
  ASSERT_TRUE(pictures(dir("out")).count("Mira.png"));
  const auto alone = dir("mira.png");
  for (const auto& c : demo::demoCharacters())
    if (c.name == "Mira")
      ASSERT_EQ(render("--" + c.kind + " '" + c.argument + "' --size 32x32" + kBatchScale +
                       " --anim cbem_dance01_2lp --out '" + alone.string() + "'")
                    .exitCode,
                0);
  EXPECT_EQ(differingPixels(readPng(dir("out") / "Mira.png"), readPng(alone)), 0u);
}

TEST_F(BatchCommand, NothingThatCanRunExitsOne) {
  const std::string list = writeList();
  const std::string out = " --out-dir '" + dir("none").string() + "'";
  struct Case {
    std::string args, env, message;
  };
  const Case cases[] = {
      {"--batch '" + dir("missing.tsv").string() + "'" + out, "", "cannot read the list"},
      {"--batch '" + list + "'" + out + " --format jpeg", "", "--format needs png, webp or gif"},
      {"--batch '" + list + "'" + out + " --format gif --transparent", "", "--transparent needs PNG or WebP"},
      {"--batch '" + list + "'" + out + " --background green", "", "--background needs RRGGBB"},
      {"--batch '" + list + "'" + out + " --supersample 0", "", "--supersample needs 1 to 16"},
      {"--batch '" + list + "'" + out + " --shards 0", "JOB_COMPLETION_INDEX=1", "--shards needs the Job's"},
      {"--batch '" + list + "'" + out + " --shard 3/3", "", "--shard"},
      {"--batch '" + list + "'" + out + " --shard 1", "", "--shard needs K/N"},
      {"--batch '" + list + "'" + out, "JOB_COMPLETION_INDEX=1", "give --shards N"},
      {"--batch '" + list + "'" + out + " --shards 2", "", "--shards goes with"},
      {"--sheet Nowhere" + out, "", "--sheet needs"},
      {"--batch '" + list + "' --sheet mount" + out, "", "excludes"},
      {"--batch '" + list + "'", "", "--out-dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandResult r = render(c.args, c.env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir("none")));
  }
  const CommandResult r = runCommand("cd '" + work.path().string() + "' && '" + qorinviewPath() +
                                     "' render --game '" + work.path().string() + "' --batch '" + list + "'" + out);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not a valid game folder"), std::string::npos) << r.err;
}

TEST_F(BatchCommand, ShardsAreDisjointAndTogetherTheWholeListWhateverSaysWhichShard) {
  const std::string list = writeList();
  std::set<std::string> all;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string base = "--batch '" + list + "' --size 32x32 --out-dir ";
    const std::string shard = "k" + std::to_string(k);
    CommandResult r = render(base + "'" + dir(shard).string() + "' --shard " + std::to_string(k) + "/3");
    SKIP_WITHOUT_DEVICE(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("(shard " + std::to_string(k) + "/3 of 5)"), std::string::npos) << r.out;
    const std::set<std::string> mine = pictures(dir(shard));
    for (const std::string& name : mine) EXPECT_TRUE(all.insert(name).second) << name << " in two shards";
    // A Kubernetes Indexed Job and a Slurm array starting at 1 name the same shard.
    ASSERT_EQ(render(base + "'" + dir(shard + "job").string() + "' --shards 3",
                     "JOB_COMPLETION_INDEX=" + std::to_string(k))
                  .exitCode,
              0);
    EXPECT_EQ(pictures(dir(shard + "job")), mine);
    ASSERT_EQ(render(base + "'" + dir(shard + "slurm").string() + "'",
                     "SLURM_ARRAY_TASK_ID=" + std::to_string(k + 1) +
                         " SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_COUNT=3")
                  .exitCode,
              0);
    EXPECT_EQ(pictures(dir(shard + "slurm")), mine);
  }
  EXPECT_EQ(all.size(), demo::demoCharacters().size());
}

TEST_F(BatchCommand, SheetDrawsEveryRowThatChoosesACharacterNamedByRow) {
  CommandResult r = render("--sheet minion --size 32x32 --out-dir '" + dir("minions").string() + "'");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 2) << r.err;
  std::set<std::string> drawn = pictures(dir("minions"));
  ASSERT_FALSE(drawn.empty());
  // The sheet's own name takes the same rows.
  r = render("--sheet Companion --size 32x32 --out-dir '" + dir("companions").string() + "'");
  EXPECT_EQ(pictures(dir("companions")), drawn);
  const std::string first = *drawn.begin();
  const std::string row = first.substr(0, first.find('.'));
  EXPECT_EQ(row.find_first_not_of("0123456789"), std::string::npos) << first;
  ASSERT_EQ(render("--minion " + row + " --size 32x32" + kBatchScale + " --out '" + dir("alone.png").string() + "'")
                .exitCode,
            0);
  EXPECT_EQ(differingPixels(readPng(dir("minions") / first), readPng(dir("alone.png"))), 0u);
}

// A list piped in ("--batch -"), saved with a byte order mark and CRLF line
// ends, draws its characters under their names.
TEST_F(BatchCommand, AListFromStandardInputWithAByteOrderMark) {
  const CommandResult r =
      runCommand("cd '" + work.path().string() + "' && (printf '\\357\\273\\277blob\\tmonster\\t1:1:1\\r\\n" +
                 "sword\\tweapon\\t101:1:1:4\\r\\n' | '" + qorinviewPath() + "' render --game '" +
                 game_->path().string() + "' --batch - --size 32x32 --out-dir '" + dir("piped").string() + "')");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 rendered, 0 already there, 0 failed, of 2"), std::string::npos) << r.out;
  EXPECT_EQ(pictures(dir("piped")), (std::set<std::string>{"blob.png", "sword.png"}));
}

// SIGTERM (a job engine stopping the pod, Ctrl-C alike) in the middle of a
// run: the picture being drawn is finished, the summary printed, the exit
// code 143, every file whole; running again draws the rest.
TEST_F(BatchCommand, SigtermFinishesThePictureSaysHowFarAndResumes) {
  std::string extra;
  for (int i = 0; i < 300; ++i) extra += "blob " + std::to_string(i) + "\tmonster\t1:1:1\n";
  const std::string list = writeList(extra);
  const std::string args = "--batch '" + list + "' --size 24x24 --out-dir '" + dir("stopped").string() + "'";
  // Started in the background, stopped once a few pictures are there.
  const CommandResult r = runCommand(
      "cd '" + work.path().string() + "' && ('" + qorinviewPath() + "' render --game '" + game_->path().string() +
      "' " + args + " & pid=$!; n=0; while [ $n -lt 1200 ] && [ \"$(ls '" + dir("stopped").string() +
      "' 2>/dev/null | wc -l)\" -lt 4 ]; do sleep 0.05; n=$((n+1)); done; kill -TERM $pid; wait $pid)");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 143) << r.err;
  EXPECT_NE(r.out.find(" rendered, 0 already there, 0 failed, of 305 in "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("stopped by SIGTERM after "), std::string::npos) << r.err;
  const size_t drawn = pictures(dir("stopped")).size();
  EXPECT_GE(drawn, 4u);
  EXPECT_LT(drawn, 305u);
  EXPECT_NE(r.out.find(std::to_string(drawn) + " rendered"), std::string::npos) << r.out;
  expectWholePictures(dir("stopped"));

  const CommandResult again = render(args);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find(std::to_string(305 - drawn) + " rendered, " + std::to_string(drawn) + " already there"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(pictures(dir("stopped")).size(), 305u);
}

// A folder the pictures cannot go into is found before anything is drawn.
TEST_F(BatchCommand, AnOutFolderThatCannotBeWrittenFailsBeforeDrawing) {
  const std::filesystem::path folder = dir("locked");
  std::filesystem::create_directories(folder);
  std::string reason;
  if (::geteuid() == 0) {
    // Root writes through permissions: a read-only file system instead.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
      GTEST_SKIP() << "no read-only folder can be made here";
    reason = "Read-only file system";
  } else {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    reason = "Permission denied";
  }
  const CommandResult r = render("--batch '" + writeList() + "' --size 32x32 --out-dir '" + folder.string() + "'");
  if (::geteuid() == 0) ::umount2(folder.c_str(), MNT_DETACH);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write in " + folder.string() + ": " + reason), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace qorin::test
