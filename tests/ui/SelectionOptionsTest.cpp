// The selection dialog's choices given on a command line.
#include "SelectionSheets.h"
#include "ui/SelectionOptions.h"

namespace qorin::test {
namespace {

class SelectionOptionsTest : public UiTest {
 protected:
  // Parses the arguments (in order) and applies them.
  bool run(std::vector<std::string> args, ui::SelectionOutcome& outcome, std::string& error) {
    CLI::App cli;
    ui::SelectionOptions options;
    ui::addSelectionOptions(cli, options);
    std::reverse(args.begin(), args.end());
    cli.parse(args);
    return ui::applySelectionOptions(options, outcome, error);
  }
  SelectionSheets s;
};

TEST_F(SelectionOptionsTest, EachOptionAppliesItsRow) {
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  s.modelRow(3, 2, 701, 0, 1, 6011, 0);
  s.eNpcBase.setNumber(7, 35, 2);
  s.bNpcBase.setNumber(4, 5, 3);
  s.mount.setText(1, 0, "Wagon");
  s.mount.setNumber(1, 8, 3);
  s.companion.setText(2, 0, "Cat");
  s.companion.setNumber(2, 8, 2);
  tools::SheetWriter names = sheet("BNpcName", {kText}, {{0, 10}});
  names.setText(4, 0, "Wolf");
  tools::SheetWriter resident = sheet("ENpcResident", {kText}, {{0, 10}});
  resident.setText(7, 0, "");
  for (const tools::SheetWriter* w : s.all()) w->addTo(archive);
  use({&names, &resident});
  workInFolder();

  ui::SelectionOutcome out;
  std::string error;
  ASSERT_TRUE(run({"--enpc", "7"}, out, error));
  EXPECT_EQ(out.kind, 3);
  EXPECT_EQ(out.label, "(#7)");
  EXPECT_EQ(ui::characterKind(), 3);
  EXPECT_EQ(ui::monsterBlock().modelId, 8001);

  ASSERT_TRUE(run({"--bnpc", "4"}, out, error));
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.label, "#4 #4 Wolf");

  ASSERT_TRUE(run({"--mount", "1"}, out, error));
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.label, "Wagon");
  EXPECT_EQ(ui::characterKind(), 2);
  EXPECT_EQ(ui::demihumanBlock().demihumanId, 701);

  ASSERT_TRUE(run({"--minion", "2"}, out, error));
  EXPECT_EQ(out.kind, 3);
  EXPECT_EQ(out.label, "Cat");

  // A row that chooses nothing is no error; the kind becomes 0.
  ASSERT_TRUE(run({"--bnpc", "9"}, out, error));
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(ui::characterKind(), 0);
}

TEST_F(SelectionOptionsTest, NoneOrSeveralAreRefused) {
  use({});
  ui::SelectionOutcome out;
  std::string error;
  EXPECT_FALSE(run({}, out, error));
  EXPECT_FALSE(run({"--enpc", "1", "--mount", "2"}, out, error));
  EXPECT_NE(error.find("--minion"), std::string::npos);
  EXPECT_THROW(run({"--mount", "x"}, out, error), CLI::ParseError);
}

}  // namespace
}  // namespace qorin::test
