// The toolbar's commands and the order in which the dialogs see events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshState.h"
#include "app/shell/EventRouting.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/ViewerState.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"

namespace qorin::app {
namespace {

using ui::DialogId;

// Before every test SetUp makes the dialogs anew, so each test starts with all of them hidden, as
// the first test checks; viewer_ is the ViewerState that the toolbar commands change.
class ShellCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::createDialogs(); }
  test::FreshState state;
  ViewerState viewer_;
  // Lists the visible dialogs in their index order, each name followed by one space. "" means none
  // is shown, and "PcBox EquipBox " means two are shown, in that order.
  static std::string shown() {
    std::string names;
    for (int i = 0; i < ui::kDialogCount; ++i)
      if (ui::dialogAt(i)->visible()) names += ui::dialogAt(i)->name() + " ";
    return names;
  }
};

TEST_F(ShellCommandsTest, DialogsAreMadeHiddenInTheirOrderWithTheirTitles) {
  // The row number is the dialog's index in the fixed order. routeEvent reports this same index as
  // dialogIndex: characterBox is 0, PcBox is 7 and EquipBox is 8.
  const char* expected[][2] = {
      {"characterBox", "Select Model"}, {"humanBox", "Human"},         {"demihumanBox", "DemiHuman"},
      {"weaponBox", "Weapon"},          {"monsterBox", "Monster"},     {"parameterBox", "Shader Parameter"},
      {"PcWeaponBox", "Weapon"},        {"PcBox", "Character Edit"}, {"EquipBox", "Equipment Edit"},
  };
  for (int i = 0; i < ui::kDialogCount; ++i) {
    ASSERT_NE(ui::dialogAt(i), nullptr);
    EXPECT_EQ(ui::dialogAt(i)->name(), expected[i][0]);
    EXPECT_EQ(ui::dialogAt(i)->title(), expected[i][1]);
  }
  EXPECT_EQ(shown(), "");
  // The index one past the last dialog gives null rather than a dialog.
  EXPECT_EQ(ui::dialogAt(ui::kDialogCount), nullptr);
}

TEST_F(ShellCommandsTest, ToolbarCommandsShowHideAndSetTheKind) {
  // A step is a command, the visible dialogs after it and the character kind after it. The fourth
  // row shows that command 3000 leaves the kind set by the command before it.
  struct Step {
    int command;
    std::string shown;
    int kind;
  } steps[] = {
      {3000, "characterBox ", 0},
      {3001, "PcWeaponBox ", 4},
      {3002, "PcBox EquipBox ", 1},
      {3000, "characterBox ", 1},  // the kind stays as it was
      {3001, "PcWeaponBox ", 4},
  };
  // viewState starts at 0, and every command that runToolbarCommand accepts sets it to
  // kViewStateShowing.
  EXPECT_EQ(viewer_.viewState, 0);
  for (const auto& s : steps) {
    EXPECT_TRUE(runToolbarCommand(viewer_, s.command));
    EXPECT_EQ(shown(), s.shown) << s.command;
    EXPECT_EQ(ui::characterKind(), s.kind) << s.command;
    EXPECT_EQ(viewer_.viewState, kViewStateShowing);
  }
}

TEST_F(ShellCommandsTest, OtherCommandsChangeNothing) {
  ui::showDialog(DialogId::HumanBox);
  // These numbers lie on either side of 3000..3002 or far from them. Each is refused, and the
  // HumanBox shown before stays the only dialog shown.
  for (int command : {0, 2999, 3003, 9999}) EXPECT_FALSE(runToolbarCommand(viewer_, command));
  EXPECT_EQ(shown(), "humanBox ");
  EXPECT_EQ(viewer_.viewState, 0);
  EXPECT_EQ(ui::characterKind(), 0);
}

// held tells the router that a mouse button is down during the event. The dialog that took the
// press keeps the mouse while it stays true.
ui::DialogEvent mouse(ui::DialogEventKind kind, float x, float y, bool held = false) { return {kind, x, y, held}; }

TEST_F(ShellCommandsTest, DialogsSeeEventsInTheFixedOrder) {
  using K = ui::DialogEventKind;
  // This is a 640 x 480 window with a 36 px toolbar. In the cases below, (20, 20) lands on the
  // toolbar, and (500, 400) lies in the view outside every dialog, so it goes to View.
  WindowLayout layout{640, 480, 36};
  // Three overlapping dialogs; the one earliest in the fixed order takes the
  // event, whichever is drawn on top.
  ui::showDialog(DialogId::EquipBox);
  ui::showDialog(DialogId::PcBox);
  ui::showDialog(DialogId::CharacterBox);
  ui::dialog(DialogId::EquipBox)->setPlacement({100, 100, 200, 200}, false);
  ui::dialog(DialogId::PcBox)->setPlacement({150, 150, 200, 200}, true);
  ui::dialog(DialogId::CharacterBox)->setPlacement({250, 250, 100, 100}, false);
  struct Case {
    ui::DialogEvent event;
    EventTarget target;
    int dialog;
  } cases[] = {
      {mouse(K::MouseMove, 120, 120), EventTarget::Dialog, 8},    // EquipBox alone
      {mouse(K::MouseMove, 200, 200), EventTarget::Dialog, 7},    // PcBox before EquipBox
      {mouse(K::MouseWheel, 260, 260), EventTarget::Dialog, 0},  // characterBox before both
      {mouse(K::MouseMove, 20, 20), EventTarget::Toolbar, -1},
      {mouse(K::MouseButtonDown, 500, 400), EventTarget::View, -1},
      {{K::Key}, EventTarget::Dialog, 7},  // the focused one
  };
  for (const auto& c : cases) {
    // false means the view has not captured the mouse; the next test passes true.
    EventRoute r = routeEvent(c.event, false, layout);
    EXPECT_EQ(r.target, c.target) << c.event.x << "," << c.event.y;
    EXPECT_EQ(r.dialogIndex, c.dialog) << c.event.x << "," << c.event.y;
  }
  // Hidden dialogs take nothing; keys with no dialog focused go to the window.
  ui::hideDialog(DialogId::PcBox);
  // EquipBox spans x 100..300, so (320, 320) now lies only inside characterBox (250..350).
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 320, 320), false, layout).dialogIndex, 0);
  // PcBox was the one placed with focus. Now that it is hidden, no dialog has the focus and the
  // text goes to the window.
  EXPECT_EQ(routeEvent({K::Text}, false, layout).target, EventTarget::Window);
}

TEST_F(ShellCommandsTest, MouseHeldByTheViewOrADialogStaysThere) {
  using K = ui::DialogEventKind;
  WindowLayout layout{640, 480, 36};
  ui::showDialog(DialogId::CharacterBox);
  ui::showDialog(DialogId::EquipBox);
  ui::dialog(DialogId::CharacterBox)->setPlacement({0, 40, 100, 100}, false);
  ui::dialog(DialogId::EquipBox)->setPlacement({300, 40, 100, 100}, false);
  // The view captured the mouse: moves over a dialog are still the view's.
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 50, 50), true, layout).target, EventTarget::View);
  // A press on EquipBox keeps the mouse there until the last button is up,
  // even over characterBox, which comes first in the order.
  EXPECT_EQ(routeEvent(mouse(K::MouseButtonDown, 350, 50, true), false, layout).dialogIndex, 8);
  // Still 8, although characterBox lies under the pointer and comes first: held is true, so the
  // press stays with EquipBox.
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 50, 50, true), false, layout).dialogIndex, 8);
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 500, 400, true), false, layout).dialogIndex, 8);
  // The release itself still goes to the dialog that held the mouse. Only after it does routing
  // follow the pointer again.
  EXPECT_EQ(routeEvent(mouse(K::MouseButtonUp, 500, 400, false), false, layout).dialogIndex, 8);
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 500, 400), false, layout).target, EventTarget::View);
  // With no button held, the fixed order decides again, and characterBox (index 0) takes the
  // point.
  EXPECT_EQ(routeEvent(mouse(K::MouseMove, 50, 50), false, layout).dialogIndex, 0);
}

TEST(WindowLayout, ViewFillsTheWindowBelowTheToolbar) {
  WindowLayout l{640, 480, 36};
  EXPECT_EQ(l.viewTop(), 36);
  EXPECT_EQ(l.viewWidth(), 640);
  // The view's height is 480 - 36 = 444.
  EXPECT_EQ(l.viewHeight(), 444);
  WindowLayout tiny{100, 20, 36};
  // 20 - 36 would be negative, so the height is held at 0.
  EXPECT_EQ(tiny.viewHeight(), 0);
}

}  // namespace
}  // namespace qorin::app
