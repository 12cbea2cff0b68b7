// The selection dialog's choices given on a command line.
#include "SelectionSheets.h"
#include "ui/CharacterChoice.h"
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
    // CLI11's App::parse on a vector reads it from the back, so the arguments are reversed to be
    // parsed in the given order.
    std::reverse(args.begin(), args.end());
    // A value that is no number throws CLI::ParseError here, before anything is applied.
    cli.parse(args);
    // Returns false with a message in error when the options are refused; a row that chooses
    // nothing still returns true.
    return ui::applySelectionOptions(options, outcome, error);
  }
  SelectionSheets s;
};

TEST_F(SelectionOptionsTest, EachOptionAppliesItsRow) {
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  s.modelRow(3, 2, 701, 0, 1, 6011, 0);
  // ENpcBase 7 leads to model row 2, a monster (kind 3); its ENpcResident name is empty, so the
  // label falls back to the row number, "(#7)".
  s.eNpcBase.setNumber(7, 35, 2);
  // BNpcBase 4 leads to model row 3, a demihuman (kind 2), and its label is built with BNpcName
  // row 4.
  s.bNpcBase.setNumber(4, 5, 3);
  s.mount.setText(1, 0, "Wagon");
  // Mount 1 and companion 2 are labelled with their own name in column 0.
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
  // The choice is the outcome's; the dialogs' own is not touched.
  EXPECT_EQ(out.choice.kind, kKindMonster);
  EXPECT_EQ(out.choice.monster.modelId, 8001);
  EXPECT_EQ(ui::characterKind(), kKindNone);
  EXPECT_EQ(ui::monsterBlock().modelId, 0);

  ASSERT_TRUE(run({"--bnpc", "4"}, out, error));
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.label, "#4 #4 Wolf");

  ASSERT_TRUE(run({"--mount", "1"}, out, error));
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.label, "Wagon");
  EXPECT_EQ(out.choice.kind, kKindDemihuman);
  EXPECT_EQ(out.choice.demihuman.demihumanId, 701);
  // The previous run chose monster 8001, yet this outcome's monster block is empty.
  EXPECT_EQ(out.choice.monster.modelId, 0) << "each choice starts from nothing";
  EXPECT_EQ(ui::demihumanBlock().demihumanId, 0);

  // --minion selects the Companion sheet.
  ASSERT_TRUE(run({"--minion", "2"}, out, error));
  EXPECT_EQ(out.kind, 3);
  EXPECT_EQ(out.label, "Cat");

  // A row that chooses nothing is no error; the kind becomes 0.
  ASSERT_TRUE(run({"--bnpc", "9"}, out, error));
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(out.choice.kind, kKindNone);
  EXPECT_EQ(ui::characterKind(), kKindNone);
}

TEST_F(SelectionOptionsTest, NoneOrSeveralAreRefused) {
  use({});
  ui::SelectionOutcome out;
  std::string error;
  EXPECT_FALSE(run({}, out, error));
  // Two options at once are refused, and the message lists the options, --minion among them.
  EXPECT_FALSE(run({"--enpc", "1", "--mount", "2"}, out, error));
  EXPECT_NE(error.find("--minion"), std::string::npos);
  EXPECT_THROW(run({"--mount", "x"}, out, error), CLI::ParseError);
}

// A choice that comes out as no character says why: a sheet that cannot be
// read (naming the file), a row the sheet lacks, or a row that chooses nothing.
TEST_F(SelectionOptionsTest, NothingChosenSaysWhy) {
  // Which sheet a case leaves out of the archive; ENpcBasePages keeps ENpcBase's header but none
  // of its pages.
  enum class Leave { Nothing, ENpcBase, ENpcBasePages, ModelChara };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Leave leftOut;
    std::string because;  // the start of the message ("" for a row that chooses nothing)
  };
  // ENpcBase pages start at rows 0 and 1000000, so row 20 lies in no page, while row 8 exists with
  // column 35 at 0 and chooses nothing.
  const Case cases[] = {
      {"row sheet header missing", {"--enpc", "7"}, Leave::ENpcBase,
       "cannot read sheet ENpcBase (header exd/ENpcBase.exh)"},
      {"row sheet page missing", {"--enpc", "7"}, Leave::ENpcBasePages,
       "cannot read sheet ENpcBase (page exd/ENpcBase_0"},
      {"row no page holds", {"--enpc", "20"}, Leave::Nothing, "no such row: ENpcBase has no row 20"},
      {"sheet the row leads to missing", {"--enpc", "7"}, Leave::ModelChara,
       "cannot read sheet ModelChara (header exd/ModelChara.exh)"},
      {"row that chooses nothing", {"--enpc", "8"}, Leave::Nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the state and writes its own archive into a fresh folder, so no sheet read
    // in one case carries into the next.
    state.startAfresh();
    SelectionSheets sheets;
    sheets.modelRow(2, 3, 8001, 42, 5, 0, 7);
    sheets.eNpcBase.setNumber(7, 35, 2);
    sheets.eNpcBase.setNumber(8, 35, 0);
    // For ENpcBasePages the whole ENpcBase sheet is skipped here and only its header is added back
    // below.
    const tools::SheetWriter* skipped = c.leftOut == Leave::ModelChara ? &sheets.modelChara
                                        : c.leftOut == Leave::Nothing  ? nullptr
                                                                       : &sheets.eNpcBase;
    tools::ArchiveWriter writer;
    for (const tools::SheetWriter* w : sheets.all())
      if (w != skipped) w->addTo(writer);
    if (c.leftOut == Leave::ENpcBasePages)
      writer.addStandard(sheets.eNpcBase.headerPath(), sheets.eNpcBase.headerBytes());
    TempDir folder;
    ASSERT_TRUE(writer.write(folder.folder()));
    setArchiveGameFolder(folder.folder());

    ui::SelectionOutcome out;
    std::string error;
    // Nothing chosen is no refusal: run returns true and the reason goes to nothingBecause,
    // checked only as a prefix since the page message goes on past the given text.
    ASSERT_TRUE(run(c.args, out, error)) << error;
    EXPECT_EQ(out.kind, 0);
    if (c.because.empty())
      EXPECT_EQ(out.nothingBecause, "");
    else
      EXPECT_EQ(out.nothingBecause.rfind(c.because, 0), 0u) << out.nothingBecause;
  }
}

}  // namespace
}  // namespace qorin::test
