// qorinview render --frames / --turntable / --transparent on the demo game:
// every frame of a capture is the single render at its time and yaw, read
// back with the formats' own decoders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "PictureDecoding.h"
#include "TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

// The demo's monster idles with an animation, so frames at other times differ.
constexpr const char* kMonster = "--monster 1:1:1";

// A float as render's options parse it back exactly.
std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(float(value)));
  return text;
}

class CaptureCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = new TempDir;
    std::string error;
    ASSERT_TRUE(demo::writeDemoGame(game_->folder(), error)) << error;
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  CommandResult render(const std::string& args) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' render --game '" +
                      game_->path().string() + "' " + args);
  }
  // The single render at a time and yaw, as a picture.
  RgbaPicture single(const std::string& args, double time, double yaw, const std::string& name) {
    const CommandResult r =
        render(args + " --time " + exact(time) + " --yaw " + exact(yaw) + " --out '" + path(name) + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readPng(out.path() / name);
  }
  std::string path(const std::string& name) const { return (out.path() / name).string(); }
  static TempDir* game_;
  TempDir out;
};
TempDir* CaptureCommand::game_ = nullptr;

#define SKIP_WITHOUT_DEVICE(result) \
  if ((result).exitCode == 1 && (result).err.find("no device") != std::string::npos) GTEST_SKIP() << (result).err

TEST_F(CaptureCommand, LosslessWebpTurntableFramesAreTheSingleRenders) {
  const std::string common = std::string(kMonster) + " --size 96x80 --distance 4";
  const CommandResult r = render(common + " --frames 4 --fps 8 --time 0.25 --yaw 0.5 --turntable --out '" +
                                 path("turn.webp") + "'");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "turn.webp", webp));
  EXPECT_EQ(webp.width, 96);
  EXPECT_EQ(webp.height, 80);
  EXPECT_EQ(webp.loopCount, 0u);
  ASSERT_EQ(webp.frames.size(), 4u);
  EXPECT_EQ(webp.timestampsMs, (std::vector<int>{125, 250, 375, 500}));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double time = double(0.25f) + i / 8.0, yaw = double(0.5f) + 2.0 * std::numbers::pi * i / 4;
    const RgbaPicture frame = single(common, time, yaw, "frame" + std::to_string(i) + ".png");
    EXPECT_EQ(differingPixels(webp.frames[i], frame), 0u);
  }
  // The frames are not one picture four times.
  EXPECT_GT(differingPixels(webp.frames[0], webp.frames[1]), 50u);
}

TEST_F(CaptureCommand, NumberedTransparentPngsAreTheSingleTransparentRenders) {
  const std::string common = std::string(kMonster) + " --size 64x64 --distance 3 --transparent";
  const CommandResult r =
      render(common + " --frames 3 --fps 4 --time 0.5 --out '" + path("walk%02d.png") + "'");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    char name[32];
    std::snprintf(name, sizeof name, "walk%02d.png", i);
    const RgbaPicture frame = readPng(out.path() / name);
    EXPECT_EQ(frame.channels, 4);
    const RgbaPicture alone = single(common, double(0.5f) + i / 4.0, 0.0, "alone.png");
    EXPECT_EQ(differingPixels(frame, alone), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(out.path() / "walk03.png"));
}

TEST_F(CaptureCommand, TransparentPicturesChangeTheBackgroundsAlphaOnly) {
  const std::string common = std::string(kMonster) + " --size 80x80 --distance 3";
  const RgbaPicture opaque = single(common, 0.3, 0.0, "opaque.png");
  if (opaque.rgba.empty()) GTEST_SKIP() << "no picture (no device?)";
  const RgbaPicture clear = single(common + " --transparent", 0.3, 0.0, "clear.png");
  EXPECT_EQ(opaque.channels, 3);
  ASSERT_EQ(clear.channels, 4);
  // Every colour as the opaque picture has it; alpha 0 at the background's
  // corners and 255 in the middle of the body.
  EXPECT_EQ(differingPixels(clear, opaque, 0, false), 0u);
  for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}}) EXPECT_EQ(clear.at(x, y)[3], 0) << x << "," << y;
  EXPECT_EQ(clear.at(40, 40)[3], 255);
  size_t seeThrough = 0;
  for (size_t p = 0; p < clear.rgba.size() / 4; ++p) seeThrough += clear.rgba[p * 4 + 3] == 0;
  EXPECT_GT(seeThrough, 80u * 80u / 4);
  EXPECT_LT(seeThrough, 80u * 80u - 100u);

  // A one-frame lossless WebP keeps the same pixels, the colour under the
  // clear background too.
  const CommandResult r =
      render(common + " --transparent --time 0.3 --frames 1 --out '" + path("clear.webp") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "clear.webp", webp));
  ASSERT_EQ(webp.frames.size(), 1u);
  EXPECT_EQ(webp.frames[0].rgba, clear.rgba);
}

TEST_F(CaptureCommand, GifHasEveryFrameWithDelaysThatKeepTheRate) {
  const std::string common = std::string(kMonster) + " --size 64x64 --distance 3";
  const CommandResult r = render(common + " --frames 5 --out '" + path("idle.gif") + "'");
  SKIP_WITHOUT_DEVICE(r);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  GifFrames gif;
  ASSERT_TRUE(readGif(out.path() / "idle.gif", gif));
  EXPECT_EQ(gif.width, 64);
  ASSERT_EQ(gif.frames.size(), 5u);
  // 30 a second starts at 0, 3.3, 6.7, 10, 13.3 and 16.7 hundredths.
  EXPECT_EQ(gif.delaysCs, (std::vector<int>{3, 4, 3, 3, 4}));
  // 256 colours a frame: near the single render, not equal.
  const RgbaPicture last = single(common, 4.0 / 30.0, 0.0, "last.png");
  EXPECT_LT(differingPixels(gif.frames[4], last, 24), 64u * 64u / 50);

  // A lossy WebP has all its frames and stays near the pictures.
  const CommandResult lossy = render(common + " --frames 2 --quality 90 --out '" + path("lossy.webp") + "'");
  ASSERT_EQ(lossy.exitCode, 0) << lossy.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "lossy.webp", webp));
  ASSERT_EQ(webp.frames.size(), 2u);
  const RgbaPicture first = single(common, 0.0, 0.0, "first.png");
  EXPECT_LT(differingPixels(webp.frames[0], first, 40), 64u * 64u / 50);
}

TEST_F(CaptureCommand, CaptureOptionsThatDoNotFitExitOneAndWriteNothing) {
  struct Case {
    std::string options, message;
  };
  const Case cases[] = {
      {"--frames 3 --out 'x.png'", "--frames needs --out"},
      {"--frames 3 --out 'x%d%d.png'", "--frames needs --out"},
      {"--frames 0 --out 'x.webp'", "--frames needs 1 to"},
      {"--frames 3 --fps 0 --out 'x.webp'", "--fps"},
      {"--frames 3 --transparent --out 'x.gif'", "--transparent needs PNG or WebP"},
      {"--frames 3 --quality 50 --out 'x.gif'", "--quality"},
      {"--quality 50 --out 'x.png'", "--quality"},
      {"--frames 3 --quality 101 --out 'x.webp'", "--quality needs 0 to 100"},
      {"--turntable --out 'x.png'", "--turntable needs --frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const CommandResult r = render(std::string(kMonster) + " --size 8x8 " + c.options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    for (const char* name : {"x.png", "x.webp", "x.gif"}) EXPECT_FALSE(std::filesystem::exists(out.path() / name));
  }
}

}  // namespace
}  // namespace qorin::test
