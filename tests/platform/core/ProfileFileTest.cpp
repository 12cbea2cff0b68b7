/*
 * Tests reading and writing keys in an INI-style file: section and key names match regardless of
 * case, and a missing file, section or key gives the caller's default. Writing one key leaves the
 * file's other lines intact.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/ProfileFile.h"

namespace qorin {
namespace {

std::string text(const std::filesystem::path& p) {
  auto b = test::readBytes(p);
  return {b.begin(), b.end()};
}

TEST(ProfileFile, ReadsCaseInsensitivelyWithDefaults) {
  test::TempDir dir;
  auto ini = (dir.path() / "q.ini").string();
  test::writeBytes(ini, {});
  // The body has CRLF endings, a comment line and spaces around the value, which comes back
  // trimmed as /games/q.
  std::string body = "; comment\r\n[Basic]\r\nqorni2dir = /games/q \r\n[DIRECT3D]\r\nLEVEL=3\r\nBAD=x7\r\n";
  test::writeBytes(ini, std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_EQ(getProfileString("BASIC", "QORNI2DIR", "def", ini), "/games/q");
  EXPECT_EQ(getProfileString("basic", "missing", "def", ini), "def");
  EXPECT_EQ(getProfileString("nosection", "QORNI2DIR", "def", ini), "def");
  // A size of 5 yields four characters, as if one place were kept for a terminator.
  EXPECT_EQ(getProfileString("BASIC", "QORNI2DIR", "def", ini, 5), "/gam");
  EXPECT_EQ(getProfileInt("direct3d", "level", 1, ini), 3);
  // A value that does not start with digits reads as 0, not the default; only a missing key gives
  // 1.
  EXPECT_EQ(getProfileInt("DIRECT3D", "BAD", 1, ini), 0);
  EXPECT_EQ(getProfileInt("DIRECT3D", "NONE", 1, ini), 1);
  EXPECT_EQ(getProfileString("BASIC", "QORNI2DIR", "def", (dir.path() / "absent.ini").string()), "def");
}

TEST(ProfileFile, WriteKeepsEveryOtherLine) {
  test::TempDir dir;
  auto ini = (dir.path() / "q.ini").string();
  std::string body = "; keep me\r\n[BASIC]\r\nQORNI2DIR=old\r\nOTHER=1\r\n\r\n[GENERIC]\r\nX=2\r\n";
  test::writeBytes(ini, std::vector<uint8_t>(body.begin(), body.end()));
  ASSERT_TRUE(writeProfileString("basic", "qorni2dir", "/new/", ini));
  // The rewritten key takes the caller's spelling, while the section header keeps the file's own.
  EXPECT_EQ(text(ini), "; keep me\r\n[BASIC]\r\nqorni2dir=/new/\r\nOTHER=1\r\n\r\n[GENERIC]\r\nX=2\r\n");
  ASSERT_TRUE(writeProfileString("GENERIC", "LEVEL", "1", ini));
  EXPECT_EQ(getProfileString("GENERIC", "LEVEL", "", ini), "1");
  EXPECT_EQ(getProfileString("GENERIC", "X", "", ini), "2");
  ASSERT_TRUE(writeProfileString("NEW", "K", "v", ini));
  EXPECT_EQ(getProfileString("NEW", "K", "", ini), "v");
  EXPECT_EQ(getProfileString("BASIC", "OTHER", "", ini), "1");
}

}  // namespace
}  // namespace qorin
