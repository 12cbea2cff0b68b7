// The window's parts without a window: the status line's text, the picture's
// file name and crop, the animation panel's filter, the animation clock the
// panel sets, and where the side panel and status line leave the view.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "FreshState.h"
#include "TestSupport.h"
#include "app/shell/AnimationPanel.h"
#include "app/shell/EventRouting.h"
#include "app/shell/PictureFile.h"
#include "app/shell/StatusLine.h"
#include "app/shell/ViewerControls.h"
#include "app/shell/ViewerWindowParts.h"

namespace qorin::app {
namespace {

TEST(StatusLine, NamesWhatIsShownAndWhatFailed) {
  struct Case {
    StatusFacts facts;
    const char* line;
  } cases[] = {
      {{}, "Nothing shown | 0 fps | 0 triangles"},
      {{"Human c0101 hair 2 face 1", "cbnm_id0", 1.25f, 59.6f, 49440, "missing chara/x.tex", "Saved picture a.png"},
       "Human c0101 hair 2 face 1 | cbnm_id0 1.25s | 60 fps | 49440 triangles | missing chara/x.tex | Saved picture a.png"},
      {{"Monster m0001 b0001 v1", "", 0, 30, 12, "", ""}, "Monster m0001 b0001 v1 | 30 fps | 12 triangles"},
  };
  for (const Case& c : cases) EXPECT_EQ(statusLineText(c.facts), c.line);
}

TEST(StatusLine, DescribesEachKindByItsIds) {
  CharacterChoice choice;
  EXPECT_EQ(describeChoice(choice), "");
  choice.kind = kKindHuman;
  choice.human.raceCode = 101;
  choice.human.hairId = 2;
  choice.human.faceId = 1;
  EXPECT_EQ(describeChoice(choice), "Human c0101 hair 2 face 1");
  choice.kind = kKindDemihuman;
  choice.demihuman.demihumanId = 1001;
  EXPECT_EQ(describeChoice(choice), "Demihuman d1001");
  choice.kind = kKindWeapon;
  choice.weapon = {101, 1, 0, 1, 4, {}};
  EXPECT_EQ(describeChoice(choice), "Weapon w0101 b0001 v1");
}

TEST(SavePicture, NamesByDateAndTimeWithoutOverwriting) {
  test::TempDir dir;
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 13;
  when.tm_hour = 10;
  when.tm_min = 5;
  when.tm_sec = 9;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const std::string first = pictureFileName(dir.path().string(), t);
  EXPECT_EQ(first, (dir.path() / "qorinview-20261213-100509.png").string());
  std::ofstream(first) << "x";
  EXPECT_EQ(pictureFileName(dir.path().string(), t), (dir.path() / "qorinview-20261213-100509-2.png").string());
}

TEST(SavePicture, CropsTheViewOutOfTheWindowWithinItsPixels) {
  WindowPixels window;
  window.width = 4;
  window.height = 3;
  for (int i = 0; i < 12; ++i) window.rgba.insert(window.rgba.end(), {uint8_t(i), 0, 0, 255});
  struct Case {
    int x, top, width, height;
    int outWidth, outHeight;
    int firstPixel;
  } cases[] = {
      {0, 1, 3, 2, 3, 2, 4},   // below a one-row bar, left of a one-column panel
      {2, 2, 9, 9, 2, 1, 10},  // clipped to the window
      {5, 0, 2, 2, 0, 2, -1},  // nothing left
  };
  for (const Case& c : cases) {
    const WindowPixels out = cropPixels(window, c.x, c.top, c.width, c.height);
    EXPECT_EQ(out.width, c.outWidth);
    EXPECT_EQ(out.height, c.outHeight);
    ASSERT_EQ(out.rgba.size(), size_t(out.width) * out.height * 4);
    if (c.firstPixel >= 0) EXPECT_EQ(out.rgba[0], c.firstPixel);
  }
  EXPECT_FALSE(writePicture("/nonexistent-folder/x.png", window, false));
}

// The frame's coverage is the back buffer's; the view shows that picture
// stretched, so the alpha is stretched the same way.
TEST(SavePicture, TransparentPicturesTakeTheirAlphaFromTheStretchedCoverage) {
  WindowPixels view;
  view.width = 4;
  view.height = 2;
  view.rgba.assign(4 * 2 * 4, 7);
  const std::vector<uint8_t> coverage = {0, 255,   // top row of a 2 x 2 back buffer
                                         255, 0};  // bottom row
  applyCoverage(view, coverage, 2, 2);
  std::vector<uint8_t> alpha;
  for (size_t i = 3; i < view.rgba.size(); i += 4) alpha.push_back(view.rgba[i]);
  EXPECT_EQ(alpha, (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 0, 0}));
  EXPECT_EQ(view.rgba[0], 7);  // colours untouched

  WindowPixels untouched = view;
  applyCoverage(untouched, {}, 0, 0);  // no coverage: as it was
  applyCoverage(untouched, {1, 2, 3}, 2, 2);  // a size that does not fit: as it was
  EXPECT_EQ(untouched.rgba, view.rgba);
}

TEST(AnimationPanel, FiltersNamesWithoutRegardToCase) {
  const std::vector<std::string> names = {"cbnm_id0", "cbbm_atk1", "emote/dance05_loop", "cbnm_ded"};
  EXPECT_EQ(filterNames(names, ""), names);
  EXPECT_EQ(filterNames(names, "ATK"), std::vector<std::string>({"cbbm_atk1"}));
  EXPECT_EQ(filterNames(names, "cbnm"), std::vector<std::string>({"cbnm_id0", "cbnm_ded"}));
  EXPECT_TRUE(filterNames(names, "walk").empty());
}

TEST(AnimationPanel, SetsTheClockOnlyWhenThePlayerIsTouched) {
  test::FreshState state;
  ViewerControls& c = viewerControls();
  c.shownTime = 1.0f;
  EXPECT_FALSE(nextAnimationTime(c).has_value()) << "playing at 1x: the frame's clock runs on";
  c.paused = true;
  EXPECT_EQ(nextAnimationTime(c), 1.0f);
  c.jumpTo = 0.25f;
  EXPECT_EQ(nextAnimationTime(c), 0.25f);
  EXPECT_EQ(nextAnimationTime(c), 1.0f) << "a jump is taken once";
  c.paused = false;
  c.speed = 0.5f;
  EXPECT_FLOAT_EQ(*nextAnimationTime(c), 1.0f + 0.5f / 60.0f);
}

TEST(WindowLayout, TheSidePanelAndStatusLineAreNotTheView) {
  WindowLayout l{640, 480, 56, 22, 320};
  EXPECT_EQ(l.viewWidth(), 320);
  EXPECT_EQ(l.viewHeight(), 402);
  ui::DialogEvent move{ui::DialogEventKind::MouseMove, 0, 0, false};
  struct Case {
    float x, y;
    EventTarget target;
  } cases[] = {{100, 200, EventTarget::View}, {500, 200, EventTarget::Toolbar}, {100, 470, EventTarget::Toolbar},
               {100, 10, EventTarget::Toolbar}, {319, 457, EventTarget::View}};
  test::FreshState state;
  for (const Case& c : cases) {
    move.x = c.x;
    move.y = c.y;
    EXPECT_EQ(routeEvent(move, false, l).target, c.target) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace qorin::app
