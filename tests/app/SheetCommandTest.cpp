// The sheet command: a whole sheet as CSV, or one cell, on a game folder made
// by the writers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/sheets/SheetWriter.h"

namespace qorin::test {
namespace {

class SheetCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::SheetWriter s("Sample");
    s.addColumn(kSheetText);
    s.addColumn(3);   // unsigned byte
    s.addColumn(5);   // unsigned 16-bit
    s.addColumn(9);   // float
    s.addColumn(11);  // unsigned 64-bit
    s.addColumn(26);  // flag in bit 1
    s.addColumn(6);   // 32-bit, printed unsigned
    s.addPage(0, 3);
    s.addPage(10, 3);
    s.setText(0, 0, "plain");
    s.setNumber(0, 1, 200);
    s.setNumber(0, 2, 65535);
    s.setFloat(0, 3, 1.5f);
    s.setNumber(0, 4, 1ull << 40);
    s.setNumber(0, 5, 1);
    s.setNumber(0, 6, 0xFFFFFFFFu);
    s.setText(2, 0, "a, \"quoted\"" + tools::lineBreakRecord() + "line");
    s.setFloat(2, 3, 0.1f);
    s.setText(11, 0, "last");
    tools::ArchiveWriter w;
    s.addTo(w);
    ASSERT_TRUE(w.write(game.folder()));
  }

  CommandResult run(const std::string& args) {
    return runCommand("cd " + cwd.path().string() + " && " + qorinviewPath() + " sheet --game " +
                      game.path().string() + " " + args);
  }

  TempDir game, cwd;
};

TEST_F(SheetCommand, PrintsEveryRowThatExistsAsCsv) {
  auto r = run("Sample");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "row,0,1,2,3,4,5,6\n"
            "0,plain,200,65535,1.5,1099511627776,1,4294967295\n"
            "2,\"a, \"\"quoted\"\"\r\nline\",0,0,0.1,0,0,0\n"
            "11,last,0,0,0,0,0,0\n");
}

TEST_F(SheetCommand, PrintsOneCellOrFailsOnAMissingOne) {
  struct Case {
    const char* args;
    int exitCode;
    const char* out;
  } cases[] = {
      {"Sample 0 2", 0, "65535\n"},
      {"Sample 11 0", 0, "last\n"},
      {"Sample 0 5", 0, "1\n"},
      {"Sample 1 0", 1, ""},    // no such row
      {"Sample 0 7", 1, ""},    // no such column
      {"Missing 0 0", 1, ""},   // no such sheet
  };
  for (const Case& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    if (c.exitCode != 0) EXPECT_FALSE(r.err.empty()) << c.args;
  }
  EXPECT_EQ(run("Missing").exitCode, 1);
}

}  // namespace
}  // namespace qorin::test
