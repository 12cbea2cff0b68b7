// The key and cat commands, run as the user runs them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "archive/ArchiveHash.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::test {
namespace {

// The expected line is built with archiveHash over the folder part (21 bytes), the file name (5
// bytes) and the whole path (27 bytes), so the test follows the hash function rather than fixed
// numbers.
TEST(KeyCommand, PrintsTheFiveWords) {
  auto r = runCommand(qorinviewPath() + " key chara/human/c0101/obj/a.mdl");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  char expected[80];
  std::snprintf(expected, sizeof expected, "%08x %08x %08x %08x %08x\n", 4u, 0u,
                archiveHash("chara/human/c0101/obj", 21), archiveHash("a.mdl", 5),
                archiveHash("chara/human/c0101/obj/a.mdl", 27));
  EXPECT_EQ(r.out, expected);
  // With an argument that has no slash, the first two words are ffffffff and 00000000, and only
  // those 18 characters are checked.
  r = runCommand(qorinviewPath() + " key nothing");
  EXPECT_EQ(r.out.substr(0, 18), "ffffffff 00000000 ");
}

TEST(CatCommand, WritesBytesOrFailsNamingThePath) {
  TempDir game, cwd;
  tools::ArchiveWriter w;
  // The i / 300 term shifts the pattern every 300 bytes so it does not simply repeat every 256,
  // and lost or reordered blocks show up in the comparison.
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 300);
  w.addStandard("exd/a.exd", bytes);
  w.addEmpty("exd/empty.exd");
  ASSERT_TRUE(w.write(game.folder()));
  // Each run starts in an empty working folder, so a settings file written there would be caught
  // by the last check.
  std::string cd = "cd " + cwd.path().string() + " && ";

  auto r = runCommand(cd + qorinviewPath() + " cat --game " + game.path().string() + " exd/a.exd");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), bytes);

  r = runCommand(cd + qorinviewPath() + " cat --game " + game.path().string() + " exd/empty.exd");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");

  // A missing path exits 1, writes nothing to stdout and exactly one stderr line, which names the
  // path.
  r = runCommand(cd + qorinviewPath() + " cat --game " + game.path().string() + " exd/missing.exd");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("exd/missing.exd"), std::string::npos);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  // --game is for that run only: no settings file appears.
  EXPECT_FALSE(std::filesystem::exists(cwd.path() / "qorintool.ini"));
}

}  // namespace
}  // namespace qorin::test
