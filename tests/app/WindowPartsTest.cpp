// The window's parts without a window: the status line's text, the picture's
// file name and crop, the animation panel's filter, the animation clock, where
// the side panel and status line leave the view and how the panel shares its
// height, the camera's framing of a box, and the viewer's settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "FreshState.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "app/shell/AnimationPanel.h"
#include "app/shell/CharacterFraming.h"
#include "app/shell/EventRouting.h"
#include "app/shell/PictureFile.h"
#include "app/shell/StatusLine.h"
#include "app/shell/ViewerControls.h"
#include "app/shell/ViewerFrame.h"
#include "app/shell/ViewerSettings.h"
#include "app/shell/ViewerState.h"
#include "app/shell/ViewerWindowParts.h"
#include "render/FrameCamera.h"
#include "render/FrameProjection.h"
#include "ui/PanelShare.h"

namespace qorin::app {
namespace {

// 59.6 fps is shown as 60. Missing and damaged files are counted separately and pluralised. The
// picture note and the animation part, with its time to two decimals, appear only when present.
TEST(StatusLine, NamesWhatIsShownAndCountsWhatFailed) {
  const FileProblemRecord missingA{"chara/a.tex", FileProblem::Missing};
  const FileProblemRecord missingB{"chara/b.mdl", FileProblem::Missing};
  const FileProblemRecord damaged{"chara/c.mtrl", FileProblem::Damaged};
  struct Case {
    StatusFacts facts;
    const char* line;
  } cases[] = {
      {{}, "Nothing shown | 0 fps | 0 triangles"},
      {{"Townsfolk 49917", "cbnm_id0", 1.25f, 59.6f, 49440, {missingA}, "Saved picture a.png"},
       "Townsfolk 49917 | cbnm_id0 1.25s | 60 fps | 49440 triangles | 1 file missing | Saved picture a.png"},
      {{"Human c0101 hair 2 face 1", "", 0, 30, 12, {missingA, damaged, missingB}, ""},
       "Human c0101 hair 2 face 1 | 30 fps | 12 triangles | 2 files missing, 1 damaged"},
      {{"Monster m0001 b0001 v1", "", 0, 30, 12, {damaged}, ""},
       "Monster m0001 b0001 v1 | 30 fps | 12 triangles | 1 file damaged"},
      {{"Monster m0001 b0001 v1", "", 0, 30, 12, {}, ""}, "Monster m0001 b0001 v1 | 30 fps | 12 triangles"},
  };
  // Each case compares the whole line, separators included.
  for (const Case& c : cases) EXPECT_EQ(statusLineText(c.facts), c.line);
}

TEST(StatusLine, DescribesEachKindByItsIds) {
  CharacterChoice choice;
  // A default choice is described as an empty string.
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
  // Only some of the aggregate's values appear in the text: 101 as w0101, then b0001 and v1.
  choice.weapon = {101, 1, 0, 1, 4, {}};
  EXPECT_EQ(describeChoice(choice), "Weapon w0101 b0001 v1");
}

TEST(SavePicture, NamesByDateAndTimeWithoutOverwriting) {
  test::TempDir dir;
  std::tm when{};
  // std::tm counts years from 1900 and months from zero. tm_isdst -1 lets mktime choose daylight
  // saving, so the local fields come back unchanged in the name.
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
  // An existing file with the first name forces the next call to add a -2 suffix rather than
  // overwrite it.
  std::ofstream(first) << "x";
  EXPECT_EQ(pictureFileName(dir.path().string(), t), (dir.path() / "qorinview-20261213-100509-2.png").string());
}

TEST(SavePicture, CropsTheViewOutOfTheWindowWithinItsPixels) {
  WindowPixels window;
  window.width = 4;
  window.height = 3;
  // The red byte of pixel i is i, so a crop's first red byte shows which window pixel it starts
  // at.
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
    // Whatever the clipping, the buffer stays tightly packed for the size reported.
    ASSERT_EQ(out.rgba.size(), size_t(out.width) * out.height * 4);
    if (c.firstPixel >= 0) EXPECT_EQ(out.rgba[0], c.firstPixel);
  }
  // A missing folder makes writePicture return false.
  EXPECT_FALSE(writePicture("/nonexistent-folder/x.png", window, false));
}

// The frame's coverage is the back buffer's; the view shows that picture
// stretched, so the alpha is stretched the same way.
TEST(SavePicture, TransparentPicturesTakeTheirAlphaFromTheStretchedCoverage) {
  WindowPixels view;
  view.width = 4;
  view.height = 2;
  // Every byte is 7, so an alpha of 0 or 255 can only come from the coverage.
  view.rgba.assign(4 * 2 * 4, 7);
  const std::vector<uint8_t> coverage = {0, 255,   // top row of a 2 x 2 back buffer
                                         255, 0};  // bottom row
  // Each back-buffer column covers two view columns. The top row 0,255 becomes alphas 0,0,255,255
  // and the bottom row 255,0 becomes 255,255,0,0.
  applyCoverage(view, coverage, 2, 2);
  std::vector<uint8_t> alpha;
  for (size_t i = 3; i < view.rgba.size(); i += 4) alpha.push_back(view.rgba[i]);
  EXPECT_EQ(alpha, (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 0, 0}));
  EXPECT_EQ(view.rgba[0], 7);  // colours untouched

  WindowPixels untouched = view;
  applyCoverage(untouched, {}, 0, 0);  // no coverage: as it was
  // Three values cannot fill a 2x2 buffer, so, as with empty coverage, the pixels stay as they
  // were.
  applyCoverage(untouched, {1, 2, 3}, 2, 2);  // a size that does not fit: as it was
  EXPECT_EQ(untouched.rgba, view.rgba);
}

TEST(AnimationPanel, FiltersNamesWithoutRegardToCase) {
  const std::vector<std::string> names = {"cbnm_id0", "cbbm_atk1", "emote/dance05_loop", "cbnm_ded"};
  // An empty filter keeps every name. Matches keep their original order, and "ATK" finds "atk".
  EXPECT_EQ(filterNames(names, ""), names);
  EXPECT_EQ(filterNames(names, "ATK"), std::vector<std::string>({"cbbm_atk1"}));
  EXPECT_EQ(filterNames(names, "cbnm"), std::vector<std::string>({"cbnm_id0", "cbnm_ded"}));
  EXPECT_TRUE(filterNames(names, "walk").empty());
}

TEST(AnimationPanel, TheClockRunsOnWallClockTimeTimesTheSpeed) {
  ViewerControls c;
  struct Case {
    const char* what;
    float speed;
    bool paused;
    float elapsed;
    float expected;
  } cases[] = {
      {"at 1x a frame of 50 ms shows 50 ms later", 1.0f, false, 0.05f, 1.05f},
      {"at 1x a frame of 10 ms shows 10 ms later", 1.0f, false, 0.01f, 1.01f},
      {"at 2x twice that", 2.0f, false, 0.05f, 1.1f},
      {"at 0.5x half", 0.5f, false, 0.02f, 1.01f},
      {"a stall of 3 s counts as a few frames", 1.0f, false, 3.0f, 1.0f + kMaxClockStep},
      {"a frame of a slow machine (125 ms) counts whole", 1.0f, false, 0.125f, 1.125f},
      {"a clock that went back counts as nothing", 1.0f, false, -0.5f, 1.0f},
      {"paused, time stands", 1.0f, true, 0.05f, 1.0f},
  };
  // Expected values are 1.0 plus speed times elapsed. Steps longer than kMaxClockStep are cut to
  // it, negative ones count as 0, and a paused clock does not move.
  for (const Case& k : cases) {
    // Each case starts from 1.0, so each expected value reads directly as 1.0 plus the advance.
    c.shownTime = 1.0f;
    c.speed = k.speed;
    c.paused = k.paused;
    EXPECT_FLOAT_EQ(nextAnimationTime(c, k.elapsed), k.expected) << k.what;
  }
  c.paused = true;
  // A pending jump is taken even while paused. The second call returns shownTime again, so the
  // jump is consumed by the call that takes it.
  c.jumpTo = 0.25f;
  EXPECT_EQ(nextAnimationTime(c, 0.05f), 0.25f);
  EXPECT_EQ(nextAnimationTime(c, 0.05f), 1.0f) << "a jump is taken once";
  c.paused = false;
  c.speed = 1.0f;
  // With jumpTo set, the 0.5 s that elapsed is ignored and the time lands exactly one frame step
  // ahead.
  c.jumpTo = c.shownTime + kAnimationFrameStep;  // the panel's Step
  EXPECT_FLOAT_EQ(nextAnimationTime(c, 0.5f), 1.0f + 1.0f / 60.0f) << "Step adds one sixtieth, whatever the frame took";

  const auto t0 = std::chrono::steady_clock::now();
  // With no earlier tick, the first call has nothing to measure and returns one frame step. The
  // next tick returns the 120 ms that passed since.
  EXPECT_FLOAT_EQ(takeClockTick(c, t0), kAnimationFrameStep) << "the first frame counts one frame step";
  EXPECT_NEAR(takeClockTick(c, t0 + std::chrono::milliseconds(120)), 0.12f, 1e-5);
}

// The frame's inputs come from the viewer's state it is given, and from no
// other: the draw gate, the camera, the view's size, the pan and the keys.
TEST(ViewerFrame, TakesItsInputsFromTheViewersState) {
  test::FreshState state;  // the dialogs' choice
  ViewerState viewer;
  viewer.viewState = kViewStateShowing;
  // The view rectangle's last two values become the frame's width and height, 400 and 300.
  viewer.view = {0, 56, 400, 300};
  viewer.camera.yaw = 0.5f;
  viewer.controls.targetHeightOffset = 0.25f;
  // Both '6' and right shift are held, but only the digit shows as a held animation key. Text
  // entry takes away both the digit and the reference pose.
  viewer.keys = [](int key) { return key == '6' || key == kVkRightShift; };
  const FrameInputs inputs = viewerFrameInputs(viewer);
  EXPECT_TRUE(inputs.showing);
  EXPECT_EQ(inputs.viewWidth, 400);
  EXPECT_EQ(inputs.viewHeight, 300);
  EXPECT_EQ(inputs.camera.yaw, 0.5f);
  EXPECT_EQ(inputs.targetHeightOffset, 0.25f);
  EXPECT_EQ(inputs.heldAnimationKeys, animationKeyBit('6'));
  EXPECT_TRUE(inputs.pose.referencePose);
  EXPECT_FALSE(inputs.pose.noDeformation);

  ViewerState another;
  // A default ViewerState gives a closed gate, no size, a zero yaw and no held keys. Nothing from
  // the first viewer leaks into it.
  const FrameInputs other = viewerFrameInputs(another);
  EXPECT_FALSE(other.showing) << "another viewer's gate is its own";
  EXPECT_EQ(other.viewWidth, 0);
  EXPECT_EQ(other.camera.yaw, 0.0f);
  EXPECT_EQ(other.heldAnimationKeys, 0u) << "no key source: no key is held";

  viewer.controls.keyboardInText = true;
  const FrameInputs typing = viewerFrameInputs(viewer);
  EXPECT_EQ(typing.heldAnimationKeys, 0u) << "digits typed into a field are text";
  EXPECT_FALSE(typing.pose.referencePose);
}

TEST(WindowLayout, TheSidePanelAndStatusLineAreNotTheView) {
  // The side panel is 320 wide, so the view is 640-320=320 wide. The toolbar and status line are
  // 56 and 22 high, so the view is 480-56-22=402 high.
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

TEST(SidePanel, SharesItsHeightSoTheModestGetAllTheyWant) {
  using ui::PanelShareItem;
  struct Case {
    const char* what;
    std::vector<PanelShareItem> items;
    float height;
    std::vector<float> heights;
  } cases[] = {
      {"one alone takes the column", {{100, false, false}}, 400, {400}},
      {"a modest one gets its want, the list grows into the rest",
       {{120, false, false}, {500, false, true}}, 400, {120, 280}},
      {"two greedy ones split evenly", {{900, false, false}, {700, false, false}}, 400, {200, 200}},
      {"a collapsed one keeps its title bar", {{900, true, false}, {700, false, false}}, 400, {20, 380}},
      {"what nobody wants goes to the growing list",
       {{100, false, false}, {50, false, true}, {60, false, false}}, 400, {100, 240, 60}},
      {"without a growing one the last open one takes it", {{100, false, false}, {50, false, false}}, 400, {100, 300}},
      {"everything folded: the last covers the column", {{100, true, false}, {50, true, false}}, 400, {20, 380}},
  };
  for (const Case& c : cases) {
    // 20 is the title bar's height, which is all a collapsed item keeps. Whatever is left goes to
    // the growing item, or else to the last open one.
    const std::vector<float> heights = ui::sharePanelHeight(c.items, c.height, 20.0f);
    ASSERT_EQ(heights.size(), c.heights.size()) << c.what;
    float total = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
      EXPECT_NEAR(heights[i], c.heights[i], 0.01f) << c.what << ", item " << i;
      total += heights[i];
    }
    // Every case must cover the column exactly, with no gap or overflow.
    EXPECT_NEAR(total, c.height, 0.01f) << c.what << ": the column is covered whole";
  }
}

TEST(SidePanel, KeepsItsWidthWithinTheWindow) {
  // 2000 is cut so the view keeps kMinViewWidth, and 50 is raised to kMinSidePanelWidth. A
  // 300-pixel window gives half its width, 150.
  EXPECT_EQ(sidePanelWidthFor(320, 1400), 320);
  EXPECT_EQ(sidePanelWidthFor(2000, 1400), 1400 - kMinViewWidth) << "the view keeps its least";
  EXPECT_EQ(sidePanelWidthFor(50, 1400), kMinSidePanelWidth);
  EXPECT_EQ(sidePanelWidthFor(320, 300), 150) << "a tiny window: half of it";
}

// Where a point of the box lands in the picture, as -1..1 across and up.
void project(const OrbitCamera& camera, float aspect, float x, float y, float z, float& px, float& py) {
  const Matrix view = viewMatrix(camera);
  const Matrix projection = frameProjection(aspect, camera.distance);
  float v[4] = {x, y, z, 1}, e[4] = {}, c[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) e[j] += v[i] * view.m[i][j];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) c[j] += e[i] * projection.m[i][j];
  px = c[0] / c[3];
  py = c[1] / c[3];
}

TEST(CharacterFraming, TheBoxFillsNineTenthsOfThePictureFromAnyView) {
  struct Case {
    const char* what;
    BoundingBox box;
    float yaw, pitch, aspect;
  } cases[] = {
      {"standing, from the front, a wide view", {{-0.3f, 0.0f, -0.2f, 1}, {0.3f, 1.8f, 0.2f, 1}}, 0, 0, 1.6f},
      {"standing, a narrow view", {{-0.3f, 0.0f, -0.2f, 1}, {0.3f, 1.8f, 0.2f, 1}}, 0, 0, 0.5f},
      {"lying along z, from the side", {{-0.3f, 0.0f, -0.4f, 1}, {0.3f, 0.4f, 1.5f, 1}}, 1.5707964f, 0, 1.3f},
      {"lying along z, from the front above", {{-0.3f, 0.0f, -0.4f, 1}, {0.3f, 0.4f, 1.5f, 1}}, 0, 0.6f, 1.3f},
      {"a bird off the middle, from behind", {{0.5f, 1.0f, -0.3f, 1}, {1.3f, 1.6f, 0.4f, 1}}, 3.14159f, -0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    OrbitCamera camera;
    camera.yaw = c.yaw;
    camera.pitch = c.pitch;
    const Framing f = frameBox(c.box, camera, c.aspect);
    camera.distance = f.distance;
    camera.targetX = f.targetX;
    camera.targetHeight = f.targetY;
    camera.targetZ = f.targetZ;
    float widest = 0;
    // Bits 0, 1 and 2 of the corner number pick the minimum or maximum of x, y and z, giving all
    // eight corners.
    for (int corner = 0; corner < 8; ++corner) {
      float px = 0, py = 0;
      project(camera, c.aspect, (corner & 1) ? c.box.maximum.x : c.box.minimum.x,
              (corner & 2) ? c.box.maximum.y : c.box.minimum.y, (corner & 4) ? c.box.maximum.z : c.box.minimum.z, px, py);
      // No corner may pass 0.9 on either axis, with 1e-3 allowed for rounding. Above, at least one
      // must exceed 0.85, so the framing is close as well as inside.
      EXPECT_LE(std::abs(px), 0.9f + 1e-3f) << c.what << ", corner " << corner;
      EXPECT_LE(std::abs(py), 0.9f + 1e-3f) << c.what << ", corner " << corner;
      widest = std::max({widest, std::abs(px), std::abs(py)});
    }
    EXPECT_GT(widest, 0.85f) << c.what << ": framed closely, not left small";
  }
  // A zero-length animation gives only time 0. A length of 2 with 4 samples gives steps of 0.5.
  EXPECT_EQ(framingTimes(0.0f, 12), std::vector<float>{0.0f});
  EXPECT_EQ(framingTimes(2.0f, 4), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f}));
}

TEST(ViewerSettings, ComeBackAsTheyWereWritten) {
  ViewerSettings s;
  s.windowWidth = 1400;
  s.windowHeight = 950;
  s.windowX = -20;
  s.windowY = 40;
  s.maximized = true;
  s.sidePanelWidth = 410;
  s.background = 0xFF204060u;
  s.sharpPicture = true;
  CharacterChoice choice;
  choice.kind = kKindHuman;
  choice.human.raceCode = 101;
  // Data is set in the human part and in the monster part. The byte comparison shows the whole
  // choice survives the round trip, including parts of kinds not chosen.
  choice.human.customize[3] = 0xA5;
  choice.monster.modelId = 7;
  s.character = choice;
  s.characterName = "Townsfolk 49917";
  s.toolbarCommand = 3002;
  const ViewerSettings back = parseViewerSettings(formatViewerSettings(s));
  EXPECT_EQ(back.windowWidth, 1400);
  EXPECT_EQ(back.windowHeight, 950);
  EXPECT_EQ(back.windowX, -20);
  EXPECT_EQ(back.windowY, 40);
  EXPECT_TRUE(back.maximized);
  EXPECT_EQ(back.sidePanelWidth, 410);
  EXPECT_EQ(back.background, 0xFF204060u);
  EXPECT_TRUE(back.sharpPicture);
  ASSERT_TRUE(back.character.has_value());
  EXPECT_EQ(std::memcmp(&*back.character, &choice, sizeof choice), 0);
  EXPECT_EQ(back.characterName, "Townsfolk 49917");
  EXPECT_EQ(back.toolbarCommand, 3002);

  // The file as written, golden: what a user sees when opening it.
  ViewerSettings plain;
  plain.windowWidth = 640;
  plain.windowHeight = 480;
  // The golden text shows unset values, such as place, panel width and character, are not written,
  // and that an unset background is written as "default".
  EXPECT_EQ(formatViewerSettings(plain),
            "# Qorin Model Viewer settings (written by the viewer)\n"
            "window.size=640x480\n"
            "window.maximized=0\n"
            "background=default\n"
            "sharp=0\n");
}

TEST(ViewerSettings, WhatCannotBeReadKeepsItsDefault) {
  // Each value is malformed or the wrong size, so its field keeps its default. The unknown key is
  // ignored, and the name is expected empty as well.
  const ViewerSettings s = parseViewerSettings(
      "window.size=wide\nwindow.place=1,\npanel.width=-5\nbackground=#12\nsharp=yes\n"
      "character.kind=1\ncharacter.human=00ff\ncharacter.name=Cut short\nsomething.else=1\n");
  EXPECT_EQ(s.windowWidth, 0);
  EXPECT_FALSE(s.windowX.has_value());
  EXPECT_EQ(s.sidePanelWidth, 0);
  EXPECT_FALSE(s.background.has_value());
  EXPECT_FALSE(s.sharpPicture);
  EXPECT_FALSE(s.character.has_value()) << "a block of the wrong size brings no character back";
  EXPECT_EQ(s.characterName, "");
}

TEST(ViewerSettings, AreWrittenWholeUnderTheConfigurationFolder) {
  test::TempDir dir;
  {
    test::ScopedEnv env;
    // An absolute XDG_CONFIG_HOME is used directly. A relative one, or none, falls back to
    // HOME/.config.
    env.set("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(viewerSettingsPath(), (dir.path() / "qorinview" / "settings.ini").string());
    env.set("XDG_CONFIG_HOME", "relative/folder");
    env.set("HOME", "/home/someone");
    EXPECT_EQ(viewerSettingsPath(), "/home/someone/.config/qorinview/settings.ini") << "a relative one is ignored";
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(viewerSettingsPath(), "/home/someone/.config/qorinview/settings.ini");
  }
  const std::string path = (dir.path() / "qorinview" / "settings.ini").string();
  ViewerSettings s;
  s.sidePanelWidth = 333;
  // Saving makes the missing qorinview folder, and a second save replaces the file.
  ASSERT_TRUE(saveViewerSettings(path, s)) << "the folder is made";
  s.sidePanelWidth = 444;
  ASSERT_TRUE(saveViewerSettings(path, s)) << "and the file replaced";
  ViewerSettings back;
  ASSERT_TRUE(loadViewerSettings(path, back));
  EXPECT_EQ(back.sidePanelWidth, 444);
  size_t files = 0;
  // Exactly one entry must remain, so the save leaves no extra file beside settings.ini.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path() / "qorinview")) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  EXPECT_FALSE(loadViewerSettings((dir.path() / "none.ini").string(), back));
  // Loading a missing file and saving under an unwritable path both return false.
  EXPECT_FALSE(saveViewerSettings("/proc/qorinview-cannot/settings.ini", s));
}

}  // namespace
}  // namespace qorin::app
