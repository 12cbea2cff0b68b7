// Consecutive tables whose counts come from the file: what fits is kept, and
// a cut ends the walk for every later table and block.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/TableCursor.h"

namespace qorin {
namespace {

TEST(TableCursor, TablesAndBlocksFollowEachOtherFromTheBase) {
  TableCursor walk(100, 4, 1000);
  size_t at = 0;
  EXPECT_EQ(walk.table(3, 8, at), 3u);
  EXPECT_EQ(at, 1004u);
  EXPECT_EQ(walk.block(10, at), 10u);
  EXPECT_EQ(at, 1028u);
  walk.skip(2);
  EXPECT_EQ(walk.table(0, 16, at), 0u);
  EXPECT_EQ(at, 1040u);
  EXPECT_EQ(walk.at(), 40u);
  EXPECT_FALSE(walk.cut());
  // Exactly to the end is not a cut.
  EXPECT_EQ(walk.block(60, at), 60u);
  EXPECT_FALSE(walk.cut());
}

TEST(TableCursor, ACutKeepsWhatFitsAndEmptiesEverythingAfter) {
  struct Case {
    const char* what;
    bool table;
    uint64_t count;  // records for a table, bytes for a block
    uint64_t taken;
  };
  const Case cases[] = {
      {"table larger than the rest", true, 5, 3},
      {"count that overflows count * size", true, UINT64_MAX / 2, 3},
      {"block larger than the rest", false, 31, 30},
      {"block of a huge size", false, UINT64_MAX, 30},
  };
  for (const Case& c : cases) {
    TableCursor walk(40, 10);
    size_t at = 0;
    const uint64_t taken = c.table ? walk.table(c.count, 8, at) : walk.block(c.count, at);
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(at, 10u) << c.what;
    EXPECT_TRUE(walk.cut()) << c.what;
    // Later tables and blocks are empty and placed where the walk stopped.
    EXPECT_EQ(walk.table(1, 1, at), 0u) << c.what;
    EXPECT_EQ(at, 10u) << c.what;
    EXPECT_EQ(walk.block(1, at), 0u) << c.what;
    EXPECT_EQ(walk.at(), 10u) << c.what;
  }
  // A start past the range begins at its end.
  TableCursor past(8, 20);
  size_t at = 0;
  EXPECT_EQ(past.table(1, 1, at), 0u);
  EXPECT_TRUE(past.cut());
}

}  // namespace
}  // namespace qorin
