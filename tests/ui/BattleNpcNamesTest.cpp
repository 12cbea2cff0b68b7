// The names file: its grammar, the skipped lines and the name table it builds.
#include <gtest/gtest.h>

#include "ui/BattleNpcNames.h"

namespace qorin::ui {
namespace {

std::vector<uint16_t> tableOf(uint32_t end, const std::string& text) {
  return battleNameTable(end, parseBattleNpcNames(text));
}

TEST(BattleNpcNames, PairFormsAndLineEnds) {
  struct Case {
    const char* text;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
  };
  const Case cases[] = {
      {"10=100", {{10, 100}}},  // the last line needs no line end
      {"10,100\n", {{10, 100}}},
      {" \t10 \t=\t 100 \t\r\n", {{10, 100}}},
      {"10==,,=100", {{10, 100}}},
      {"10 = , 100", {{10, 100}}},
      {"1=2\r3=4\n5=6\r\n7=8", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {"1=2\r\n\r\n\n3=4", {{1, 2}, {3, 4}}},
      {"0=7", {{0, 7}}},  // read, but row 0 is never renamed
      {"/10=100", {}},
      {"// 1=2\n2=3", {{2, 3}}},
      // Malformed lines are skipped, the others still count.
      {"abc\n10=\n=5\n10 100\n10=5x\n-1=4\n1=2", {{1, 2}}},
      {"1=65536\n2=65535", {{2, 65535}}},
      {"99999999999=1\n3=99999999999\n4=1", {{4, 1}}},
      {"", {}},
      {"\r\n\r", {}},
  };
  for (const Case& c : cases) {
    std::vector<NamePair> got = parseBattleNpcNames(c.text);
    ASSERT_EQ(got.size(), c.pairs.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].battleRow, c.pairs[i].first) << c.text;
      EXPECT_EQ(got[i].nameRow, c.pairs[i].second) << c.text;
    }
  }
}

TEST(BattleNpcNames, OnePairRenamesItsRowAndTheRowsAfterIt) {
  std::vector<uint16_t> t = tableOf(12, "10=100");
  ASSERT_EQ(t.size(), 13u);
  for (uint16_t r = 0; r < 10; ++r) EXPECT_EQ(t[r], r);
  EXPECT_EQ(t[10], 100);
  EXPECT_EQ(t[11], 101);
  EXPECT_EQ(t[12], 102);
}

TEST(BattleNpcNames, NamelessRowShiftsTheFollowingRowsToTheIdsItHad) {
  std::vector<uint16_t> t = tableOf(13, "10=0");
  EXPECT_EQ(t[9], 9);
  EXPECT_EQ(t[10], 0);
  EXPECT_EQ(t[11], 10);
  EXPECT_EQ(t[12], 11);
  EXPECT_EQ(t[13], 12);
  // After an earlier pair, "the ids it had" are the renamed ones.
  t = tableOf(6, "2=50\n4=0");
  EXPECT_EQ((std::vector<uint16_t>{0, 1, 50, 51, 0, 52, 53}), t);
}

TEST(BattleNpcNames, CommentRowZeroAndRowsPastTheEndChangeNothing) {
  std::vector<uint16_t> identity = tableOf(12, "");
  EXPECT_EQ(tableOf(12, "/10=100"), identity);
  EXPECT_EQ(tableOf(12, "0=100"), identity);
  EXPECT_EQ(tableOf(12, "13=100\n4000000000=1"), identity);
  // The last row itself can be renamed.
  EXPECT_EQ(tableOf(12, "12=7")[12], 7);
}

TEST(BattleNpcNames, NameIdsWrapAtSixteenBits) {
  std::vector<uint16_t> t = tableOf(4, "2=65535");
  EXPECT_EQ(t[2], 65535);
  EXPECT_EQ(t[3], 0);
  EXPECT_EQ(t[4], 1);
}

}  // namespace
}  // namespace qorin::ui
