// The parts of a batch run that need no device: the list lines, the file
// names, which shard takes which item (by option or a job engine's
// environment), numbered frame patterns and the progress line.
#include <gtest/gtest.h>

#include <map>

#include "app/capture/BatchList.h"
#include "app/capture/BatchProgress.h"
#include "app/capture/BatchShard.h"
#include "app/capture/FramePattern.h"

namespace qorin::app {
namespace {

TEST(BatchList, EveryNonBlankLineIsAnItemAndBadOnesSayWhy) {
  const std::vector<BatchItem> items = parseBatchList(
      "Aldric\thuman\t0102,0=1:1:0\r\n"
      "\n"
      "   \n"
      "Blob\tmonster\t1:1:1\n"
      "no tabs\n"
      "a\tb\tc\td\n"
      "\tmonster\t1:1:1\n"
      "Thing\tdragon\t1\n"
      "Blob\tweapon\t1:1:1\n"
      "Row 7\tenpc\t1000168");
  // A problem of "" marks a good item, whose kind and argument are checked as well; for a bad one
  // only a part of its message is looked for.
  struct Want {
    const char* name;
    const char* kind;
    const char* argument;
    int line;
    const char* problem;  // a part of it; "" for none
  };
  const Want want[] = {
      {"Aldric", "human", "0102,0=1:1:0", 1, ""},
      {"Blob", "monster", "1:1:1", 4, ""},
      {"line 5", "", "", 5, "expected NAME<TAB>KIND<TAB>ARGUMENT"},
      {"line 6", "", "", 6, "expected NAME<TAB>KIND<TAB>ARGUMENT"},
      {"line 7", "monster", "1:1:1", 7, "the name is empty"},
      {"Thing", "dragon", "1", 8, "unknown kind \"dragon\""},
      {"Blob", "weapon", "1:1:1", 9, "used by an earlier line"},
      {"Row 7", "enpc", "1000168", 10, ""},
  };
  // Asserted first so that the loop below never indexes past the end of want.
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].name, want[i].name);
    EXPECT_EQ(items[i].line, want[i].line);
    if (*want[i].problem == '\0') {
      EXPECT_EQ(items[i].problem, "");
      EXPECT_EQ(items[i].kind, want[i].kind);
      EXPECT_EQ(items[i].argument, want[i].argument);
    } else {
      EXPECT_NE(items[i].problem.find(want[i].problem), std::string::npos) << items[i].problem;
    }
  }
}

TEST(BatchList, AByteOrderMarkBeforeTheFirstLineIsNoPartOfItsName) {
  // The literal is split after the escapes because a hex escape takes every hex digit that
  // follows; without the split, "A" (and "B" below) would be read into the escaped byte.
  const std::vector<BatchItem> items = parseBatchList("\xEF\xBB\xBF" "Aldric\thuman\t0102,0=1:1:0\r\n"
                                                      "Blob\tmonster\t1:1:1\n");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "Aldric");
  EXPECT_EQ(items[0].problem, "");
  EXPECT_EQ(items[1].name, "Blob");
  // Only at the start: elsewhere the bytes are part of the name.
  EXPECT_EQ(parseBatchList("A\tmonster\t1:1:1\n\xEF\xBB\xBF" "B\tmonster\t1:1:1\n")[1].name,
            "\xEF\xBB\xBF" "B");
}

// Slashes, backslashes, tabs and a leading dot become underscores, so "../up" gives "_._up": the
// first dot is replaced, the second stays, and the slash is replaced.
TEST(BatchList, FileStemsStayInsideTheFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"Demo Bird", "Demo Bird"}, {"../up", "_._up"},  {"a/b\\c", "a_b_c"},
      {".hidden", "_hidden"},     {"tab\there", "tab_here"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(batchFileStem(name), stem) << name;
}

using Environment = std::map<std::string, std::string>;

// The map is captured by value, so the lookup stays valid after the argument is gone; a name that
// is not in the map gives nullopt, as an unset variable would.
EnvironmentLookup lookupIn(const Environment& environment) {
  return [environment](const char* name) -> std::optional<std::string> {
    auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional(found->second);
  };
}

// A --shard K/N option wins, then --shards with JOB_COMPLETION_INDEX, then the Slurm variables,
// and with none of them shard 0 of 1. In Slurm's case the index is (ID - MIN) / STEP: ID 5 with
// MIN 4 gives 1, and ID 18 with MIN 10 and STEP 4 gives (18 - 10) / 4 = 2.
TEST(BatchShard, OptionThenKubernetesThenSlurmThenEverything) {
  struct Case {
    std::string shard;
    std::optional<size_t> shards;  // --shards, none when not given
    Environment environment;
    size_t index, count;  // when it succeeds
    std::string error;    // a part of the message when it fails
  };
  // Names nullopt briefly so the rows that give no --shards stay short.
  constexpr std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"", none, {}, 0, 1, ""},
      {"2/5", none, {}, 2, 5, ""},
      {"0/1", none, {{"JOB_COMPLETION_INDEX", "3"}}, 0, 1, ""},  // the option wins
      {"", 4, {{"JOB_COMPLETION_INDEX", "3"}}, 3, 4, ""},
      {"", 4, {{"JOB_COMPLETION_INDEX", "3"}, {"SLURM_ARRAY_TASK_ID", "0"}}, 3, 4, ""},
      {"", none, {{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 2, 3, ""},
      {"", none, {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "4"}}, 1, 3, ""},
      {"",
       none,
       {{"SLURM_ARRAY_TASK_ID", "18"},
        {"SLURM_ARRAY_TASK_COUNT", "3"},
        {"SLURM_ARRAY_TASK_MIN", "10"},
        {"SLURM_ARRAY_TASK_STEP", "4"}},
       2,
       3,
       ""},
      {"5/5", none, {}, 0, 0, "not below the count"},
      {"0/0", none, {}, 0, 0, "not below the count"},
      {"1", none, {}, 0, 0, "--shard needs K/N"},
      {"-1/4", none, {}, 0, 0, "--shard needs K/N"},
      {"a/b", none, {}, 0, 0, "--shard needs K/N"},
      {"", none, {{"JOB_COMPLETION_INDEX", "1"}}, 0, 0, "give --shards N"},
      {"", 2, {{"JOB_COMPLETION_INDEX", "2"}}, 0, 0, "not below the count"},
      {"", 2, {{"JOB_COMPLETION_INDEX", "x"}}, 0, 0, "not a number"},
      {"", none, {{"SLURM_ARRAY_TASK_ID", "2"}}, 0, 0, "SLURM_ARRAY_TASK_COUNT"},
      {"", none, {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 0, 0, "not below the count"},
      {"", none, {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "2"}}, 0, 0,
       "do not give a task"},
      {"", 3, {}, 0, 0, "--shards goes with"},
      // --shards 0 is said to be wrong as such, with or without a Job.
      {"", 0, {{"JOB_COMPLETION_INDEX", "1"}}, 0, 0, "--shards needs the Job's completions, 1 or more, not 0"},
      {"", 0, {}, 0, 0, "--shards needs the Job's completions, 1 or more, not 0"},
  };
  for (const Case& c : cases) {
    // Rows look much alike, so the trace shows the --shard text, the --shards value or "-", and
    // how many environment entries there are.
    SCOPED_TRACE(c.shard + " " + (c.shards ? std::to_string(*c.shards) : "-") + " " +
                 std::to_string(c.environment.size()));
    BatchShard shard;
    std::string error;
    const bool ok = chooseBatchShard(c.shard, c.shards, lookupIn(c.environment), shard, error);
    // Success must match exactly the rows that expect no error; the error is printed if it does
    // not.
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (ok) {
      EXPECT_EQ(shard.index, c.index);
      EXPECT_EQ(shard.count, c.count);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// For 1 to 6 shards and items 0 to 19, adding takes() over every index must give 1: no item is
// skipped and none is drawn twice.
TEST(BatchShard, EveryItemBelongsToExactlyOneShard) {
  for (size_t count = 1; count <= 6; ++count) {
    for (size_t item = 0; item < 20; ++item) {
      int takers = 0;
      for (size_t index = 0; index < count; ++index) takers += BatchShard{index, count, ""}.takes(item);
      EXPECT_EQ(takers, 1) << item << " of " << count;
    }
  }
}

// A pattern needs exactly one %d, with an optional zero-padded width. "%%" is a literal percent
// sign, which is why "walk%%d.png" has no conversion at all. A "-" flag, a second conversion and
// "%123d" are all refused.
TEST(FramePattern, OneIntegerConversionMakesAPattern) {
  const std::pair<const char*, bool> cases[] = {
      {"walk%d.png", true},     {"walk%03d.png", true},  {"%04d", true},        {"100%%-%02d.png", true},
      {"walk.png", false},      {"walk%s.png", false},   {"%d-%d.png", false},  {"walk%.png", false},
      {"walk%%d.png", false},   {"walk%-3d.png", false}, {"walk%123d", false},  {"end%", false},
  };
  for (const auto& [text, pattern] : cases) EXPECT_EQ(isFramePattern(text), pattern) << text;
  // The frame number fills the width with zeros (7 becomes 007), and "%%" comes out as a single
  // "%".
  EXPECT_EQ(framePath("walk%03d.png", 7), "walk007.png");
  EXPECT_EQ(framePath("100%%-%d.png", 12), "100%-12.png");
}

// The bar has 20 cells, one # for each 5% done, rounded down: 5 of 10 gives ten #, 46 of 100 gives
// nine, and 1 of 4001 gives none. The rate is the third argument, the pictures drawn this run,
// divided by the seconds. Time left is the items remaining divided by that rate: 4000 / 1.0 = 4000
// s, which is 1:06:40.
TEST(BatchProgress, BarCountRateAndTimeLeft) {
  EXPECT_EQ(batchProgressLine(0, 10, 0, 0.0), "[....................]  0/10  -/s  - left");
  EXPECT_EQ(batchProgressLine(5, 10, 5, 10.0), "[##########..........]  5/10  0.5/s  0:10 left");
  EXPECT_EQ(batchProgressLine(1, 4001, 1, 1.0), "[....................]  1/4001  1.0/s  1:06:40 left");
  EXPECT_EQ(batchProgressLine(3, 3, 3, 2.0), "[####################]  3/3  1.5/s  0:00 left");
  // A resumed run: 46 pictures there already passed in a moment say nothing
  // of the rate; 4 drawn in 8 seconds do.
  EXPECT_EQ(batchProgressLine(50, 100, 4, 8.0), "[##########..........]  50/100  0.5/s  1:40 left");
  // With nothing drawn this run there is no rate, so both the rate and the time left are shown as
  // "-".
  EXPECT_EQ(batchProgressLine(46, 100, 0, 0.0), "[#########...........]  46/100  -/s  - left");
}

}  // namespace
}  // namespace qorin::app
