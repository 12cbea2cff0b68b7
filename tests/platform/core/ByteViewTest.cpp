/*
 * Checks that bounded reads of a byte buffer return values only where they fit, and a fallback or
 * empty result otherwise.
 */
#include <gtest/gtest.h>

#include "platform/core/ByteView.h"

namespace qorin {
namespace {

TEST(ByteView, ReadsInsideAndRefusesOutside) {
  const uint8_t bytes[] = {1, 0, 0, 0, 0xFF, 0xFF, 'a', 'b', 0, 'c'};
  ByteView v(bytes, sizeof bytes);
  EXPECT_EQ(v.u32(0), 1u);
  EXPECT_EQ(v.i16(4), -1);
  EXPECT_EQ(v.u32(8, 77), 77u);  // two bytes short
  // Offset plus four overflows size_t here, so the read must be refused rather than wrap around.
  EXPECT_EQ(v.u32(SIZE_MAX - 1, 5), 5u);
  EXPECT_FALSE(v.has(SIZE_MAX, 2));
  EXPECT_EQ(v.cstring(6), "ab");
  EXPECT_EQ(v.cstring(9), "c");  // cut at the end, no terminator
  EXPECT_FALSE(v.hasTerminatedString(9));
  EXPECT_TRUE(v.sub(8, 3).empty());
  EXPECT_EQ(v.sub(8, 2).size(), 2u);
}

TEST(ByteCursor, StaysFailedAfterAShortRead) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  ByteCursor c(ByteView(bytes, sizeof bytes));
  EXPECT_EQ(c.u32(), 0x04030201u);
  EXPECT_EQ(c.u32(), 0u);
  EXPECT_FALSE(c.ok());
  // Bytes 5 and 6 remain, but the failed cursor still yields zero.
  EXPECT_EQ(c.u8(), 0u);
  EXPECT_TRUE(c.bytes(1).empty());
}

}  // namespace
}  // namespace qorin
