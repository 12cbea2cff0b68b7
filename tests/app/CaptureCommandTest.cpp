// qorinview render --frames / --turntable / --transparent / --background /
// --supersample on the demo game: every frame of a capture is the single
// render at its time and yaw (drawn at twice the picture's size, as captures
// are by default), read back with the formats' own decoders; --out's
// extension decides the format; GIF colours and delays; transparent edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "DemoGameSuite.h"
#include "PictureDecoding.h"
#include "TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {
namespace {

// The demo's monster idles with an animation, so frames at other times differ.
constexpr const char* kMonster = "--monster 1:1:1";
// What a capture's frames are drawn at by default, for the single renders
// they are compared with (a single picture is drawn in the full frame).
constexpr const char* kCaptureScale = " --supersample 2";

// A float as render's options parse it back exactly.
std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(float(value)));
  return text;
}

class CaptureCommand : public DemoGameSuite {
 protected:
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
  TempDir out;
};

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
    const RgbaPicture frame = single(common + kCaptureScale, time, yaw, "frame" + std::to_string(i) + ".png");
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
    const RgbaPicture alone = single(common + kCaptureScale, double(0.5f) + i / 4.0, 0.0, "alone.png");
    EXPECT_EQ(differingPixels(frame, alone), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(out.path() / "walk03.png"));
}

TEST_F(CaptureCommand, TransparentPicturesChangeTheBackgroundsAlphaAndTheEdgesColour) {
  const std::string common = std::string(kMonster) + " --size 80x80 --distance 3";
  const RgbaPicture opaque = single(common, 0.3, 0.0, "opaque.png");
  if (opaque.rgba.empty()) GTEST_SKIP() << "no picture (no device?)";
  const RgbaPicture clear = single(common + " --transparent", 0.3, 0.0, "clear.png");
  EXPECT_EQ(opaque.channels, 3);
  ASSERT_EQ(clear.channels, 4);
  // Every colour as the opaque picture has it where alpha is 0 or 255; alpha
  // 0 at the background's corners and 255 in the middle of the body.
  size_t seeThrough = 0, edge = 0;
  for (size_t p = 0; p < clear.rgba.size() / 4; ++p) {
    const uint8_t alpha = clear.rgba[p * 4 + 3];
    seeThrough += alpha == 0;
    if (alpha == 0 || alpha == 255) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(clear.rgba[p * 4 + c], opaque.rgba[p * 4 + c]) << p;
      continue;
    }
    // A partly covered pixel: over the background it was drawn on, it is the
    // opaque picture's pixel again, within a level or two of rounding.
    ++edge;
    for (int c = 0; c < 3; ++c) {
      const int background = c == 0 ? 0xC0 : c == 1 ? 0xEC : 0xE0;
      const int composite = (alpha * clear.rgba[p * 4 + c] + (255 - alpha) * background + 127) / 255;
      EXPECT_LE(std::abs(composite - int(opaque.rgba[p * 4 + c])), 2) << p;
    }
  }
  for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}}) EXPECT_EQ(clear.at(x, y)[3], 0) << x << "," << y;
  EXPECT_EQ(clear.at(40, 40)[3], 255);
  EXPECT_GT(seeThrough, 80u * 80u / 4);
  EXPECT_LT(seeThrough, 80u * 80u - 100u);
  EXPECT_GT(edge, 20u);

  // A still WebP keeps the same pixels, the colour under the clear
  // background too; so does a one-frame lossless animation of the picture
  // drawn as captures are.
  CommandResult r = render(common + " --transparent --time 0.3 --out '" + path("clear.webp") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "clear.webp", webp));
  ASSERT_EQ(webp.frames.size(), 1u);
  EXPECT_EQ(webp.frames[0].rgba, clear.rgba);
  r = render(common + " --transparent --time 0.3 --frames 1 --out '" + path("one.webp") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WebpFrames animation;
  ASSERT_TRUE(readWebp(out.path() / "one.webp", animation));
  ASSERT_EQ(animation.frames.size(), 1u);
  EXPECT_EQ(animation.frames[0].rgba, single(common + " --transparent" + kCaptureScale, 0.3, 0.0, "clear2.png").rgba);
}

// The edge of a transparent picture composited over a background looks as
// the opaque picture drawn on that background: the colour the frame was
// cleared with is not left in it (a mint fringe over dark backgrounds).
TEST_F(CaptureCommand, TransparentEdgesCompositeAsOpaqueRendersOnOtherBackgrounds) {
  const std::string common = std::string(kMonster) + " --size 96x96 --distance 3";
  const RgbaPicture clear = single(common + " --transparent --background 304050", 0.2, 0.0, "clear.png");
  if (clear.rgba.empty()) GTEST_SKIP() << "no picture (no device?)";
  struct Background {
    const char* hex;
    int rgb[3];
  };
  for (const Background& b : {Background{"FFFFFF", {255, 255, 255}}, Background{"0000FF", {0, 0, 255}}}) {
    SCOPED_TRACE(b.hex);
    const RgbaPicture opaque = single(common + " --background " + b.hex, 0.2, 0.0, std::string(b.hex) + ".png");
    ASSERT_EQ(opaque.width, 96);
    size_t edge = 0;
    int worst = 0;
    for (size_t p = 0; p < clear.rgba.size() / 4; ++p) {
      const int alpha = clear.rgba[p * 4 + 3];
      if (alpha == 0 || alpha == 255) continue;
      ++edge;
      for (int c = 0; c < 3; ++c) {
        const int composite = (alpha * clear.rgba[p * 4 + c] + (255 - alpha) * b.rgb[c] + 127) / 255;
        worst = std::max(worst, std::abs(composite - int(opaque.rgba[p * 4 + c])));
      }
    }
    EXPECT_GT(edge, 30u);
    EXPECT_LE(worst, 4);
  }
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
  const RgbaPicture last = single(common + kCaptureScale, 4.0 / 30.0, 0.0, "last.png");
  EXPECT_LT(differingPixels(gif.frames[4], last, 24), 64u * 64u / 50);

  // A lossy WebP has all its frames and stays near the pictures.
  const CommandResult lossy = render(common + " --frames 2 --quality 90 --out '" + path("lossy.webp") + "'");
  ASSERT_EQ(lossy.exitCode, 0) << lossy.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "lossy.webp", webp));
  ASSERT_EQ(webp.frames.size(), 2u);
  const RgbaPicture first = single(common + kCaptureScale, 0.0, 0.0, "first.png");
  EXPECT_LT(differingPixels(webp.frames[0], first, 40), 64u * 64u / 50);
}

// The demo's idles as GIFs against the same captures as PNGs: libimagequant's
// palette and dithering keep every pixel near (giflib's median cut was off by
// 2 levels on average and by 39 to 50 at worst, with dark specks along the
// edges). The monster, and the human with the most colours.
TEST_F(CaptureCommand, GifFramesStayNearThePngFrames) {
  std::string human;
  for (const auto& c : demo::demoCharacters())
    if (c.name == "Mira") human = "--human '" + c.argument + "'";
  ASSERT_FALSE(human.empty());
  for (const std::string& character : {std::string(kMonster), human}) {
    SCOPED_TRACE(character);
    const std::string common = character + " --size 128x128 --distance 3 --frames 24";
    CommandResult r = render(common + " --out '" + path("idle.gif") + "'");
    SKIP_WITHOUT_DEVICE(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = render(common + " --out '" + path("idle%02d.png") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    GifFrames gif;
    ASSERT_TRUE(readGif(out.path() / "idle.gif", gif));
    ASSERT_EQ(gif.frames.size(), 24u);
    double total = 0.0;
    int worst = 0;
    for (int i = 0; i < 24; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "idle%02d.png", i);
      const RgbaPicture png = readPng(out.path() / name);
      ASSERT_EQ(png.width, 128);
      for (size_t p = 0; p < png.rgba.size() / 4; ++p)
        for (int c = 0; c < 3; ++c) {
          const int error = std::abs(int(gif.frames[i].rgba[p * 4 + c]) - int(png.rgba[p * 4 + c]));
          total += error;
          worst = std::max(worst, error);
        }
    }
    EXPECT_LE(total / (24.0 * 128 * 128 * 3), 0.5);
    EXPECT_LE(worst, 24);
  }
}

// Frame delays at every rate a capture takes: round(100 (i + 1) / F) -
// round(100 i / F) hundredths, and never under 2 (what viewers show).
TEST_F(CaptureCommand, GifDelaysFollowTheRateWithinWhatViewersShow) {
  struct Case {
    const char* fps;
    std::vector<int> delays;
    const char* note;  // on stderr when the loop cannot keep its length
  };
  const Case cases[] = {
      {"0.01", {10000, 10000, 10000}, ""},
      {"15", {7, 6, 7}, ""},
      {"30", {3, 4, 3}, ""},
      {"100", {2, 2, 2}, "at --fps 100 the 3 frames last 0.06 s instead of 0.03 s"},
      {"240", {2, 2, 2}, "at --fps 240 the 3 frames last 0.06 s instead of 0.01 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    const CommandResult r =
        render(std::string(kMonster) + " --size 16x16 --frames 3 --fps " + c.fps + " --out '" + path("d.gif") + "'");
    SKIP_WITHOUT_DEVICE(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    GifFrames gif;
    ASSERT_TRUE(readGif(out.path() / "d.gif", gif));
    EXPECT_EQ(gif.delaysCs, c.delays);
    if (*c.note)
      EXPECT_NE(r.err.find(std::string("qorinview render: note: a GIF shows each frame for 2 to 65535 hundredths "
                                       "of a second; ") + c.note),
                std::string::npos)
          << r.err;
    else
      EXPECT_EQ(r.err.find("note:"), std::string::npos) << r.err;
  }
  // WebP keeps milliseconds: the slowest rate's frames end 100 s apart.
  const CommandResult r =
      render(std::string(kMonster) + " --size 16x16 --frames 3 --fps 0.01 --out '" + path("slow.webp") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WebpFrames webp;
  ASSERT_TRUE(readWebp(out.path() / "slow.webp", webp));
  EXPECT_EQ(webp.timestampsMs, (std::vector<int>{100000, 200000, 300000}));
}

// Which file --out writes, by its extension, with or without --frames, read
// back by each format's own decoder.
TEST_F(CaptureCommand, TheExtensionDecidesTheFormat) {
  struct Case {
    std::string options, file;
    std::string magic;  // the file's first bytes
    size_t frames;      // as the format's decoder finds them
  };
  const Case cases[] = {
      {"--out 's.png'", "s.png", "\x89PNG", 1},
      {"--out 's.WEBP'", "s.WEBP", "RIFF", 1},
      {"--quality 80 --out 'q.webp'", "q.webp", "RIFF", 1},
      {"--out 's.gif'", "s.gif", "GIF89a", 1},
      {"--frames 2 --out 'a.webp'", "a.webp", "RIFF", 2},
      {"--frames 2 --out 'a.gif'", "a.gif", "GIF89a", 2},
      {"--frames 2 --out 'n%02d.png'", "n01.png", "\x89PNG", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const CommandResult r = render(std::string(kMonster) + " --size 24x16 " + c.options);
    SKIP_WITHOUT_DEVICE(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<uint8_t> bytes = readBytes(out.path() / c.file);
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.magic.size())), c.magic);
    size_t frames = 0;
    int width = 0;
    if (c.magic == "RIFF") {
      WebpFrames webp;
      ASSERT_TRUE(readWebp(out.path() / c.file, webp));
      frames = webp.frames.size();
      width = webp.width;
    } else if (c.magic == "GIF89a") {
      GifFrames gif;
      ASSERT_TRUE(readGif(out.path() / c.file, gif));
      frames = gif.frames.size();
      width = gif.width;
    } else {
      const RgbaPicture png = readPng(out.path() / c.file);
      frames = png.rgba.empty() ? 0 : 1;
      width = png.width;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(width, 24);
  }
}

// A small picture drawn at twice its size (--supersample 2) against the same
// picture reduced from the full 1024 x 1024 frame: close, not identical.
TEST_F(CaptureCommand, SupersampledPicturesStayNearTheFullFrame) {
  const std::string common = std::string(kMonster) + " --size 128x128 --distance 3";
  const RgbaPicture full = single(common, 0.4, 0.3, "full.png");
  if (full.rgba.empty()) GTEST_SKIP() << "no picture (no device?)";
  const RgbaPicture twice = single(common + " --supersample 2", 0.4, 0.3, "twice.png");
  const RgbaPicture once = single(common + " --supersample 1", 0.4, 0.3, "once.png");
  auto meanError = [](const RgbaPicture& a, const RgbaPicture& b) {
    double total = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i) total += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return total / double(a.rgba.size());
  };
  ASSERT_EQ(twice.width, 128);
  EXPECT_GT(differingPixels(twice, full), 0u);
  EXPECT_LT(meanError(twice, full), 2.0);
  EXPECT_LT(differingPixels(twice, full, 48), 128u * 128u / 100);
  // Drawn at the picture's own size the edges are jagged: further off.
  EXPECT_GT(meanError(once, full), meanError(twice, full));
}

// A turntable without --distance keeps the whole character in the picture
// at every yaw; the background shows all round the border.
TEST_F(CaptureCommand, TurntableFramesTheCharacterOverTheWholeTurn) {
  for (const char* character : {kMonster, "--weapon 101:1:1:4"}) {
    SCOPED_TRACE(character);
    const CommandResult r = render(std::string(character) + " --size 96x64 --frames 8 --turntable --transparent " +
                                   "--out '" + path("turn.webp") + "'");
    SKIP_WITHOUT_DEVICE(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WebpFrames webp;
    ASSERT_TRUE(readWebp(out.path() / "turn.webp", webp));
    ASSERT_FALSE(webp.frames.empty());
    int widest = 0, tallest = 0;
    for (const RgbaPicture& frame : webp.frames) {
      int left = frame.width, right = -1, top = frame.height, bottom = -1;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (frame.at(x, y)[3] != 0) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_GE(right, 0);
      EXPECT_GT(left, 0);
      EXPECT_LT(right, frame.width - 1);
      EXPECT_GT(top, 0);
      EXPECT_LT(bottom, frame.height - 1);
      widest = std::max(widest, right - left + 1);
      tallest = std::max(tallest, bottom - top + 1);
    }
    // Framed, not lost in the middle.
    EXPECT_TRUE(widest > 96 / 3 || tallest > 64 / 3) << widest << " x " << tallest;
  }
}

// --anim naming an animation the character has not loaded is an error that
// lists the ones it has, however the pictures are asked for; a name it has
// draws that animation, not the idle.
TEST_F(CaptureCommand, AnAnimationTheCharacterLacksIsAnErrorNamingTheOnesItHas) {
  const std::string common = std::string(kMonster) + " --size 32x32 --distance 4";
  const std::string message = "the character has no animation named walk; it has cbnm_id0, cbbm_atk1";
  for (const std::string& options : {std::string(" --out 'x.png'"), std::string(" --frames 2 --out 'x.webp'"),
                                     std::string(" --frames 2 --out 'x%03d.png'"),
                                     std::string(" --frames 2 --turntable --out 'x.gif'")}) {
    SCOPED_TRACE(options);
    const CommandResult r = render(common + " --anim walk" + options);
    SKIP_WITHOUT_DEVICE(r);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "qorinview render: " + message + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  }
  const RgbaPicture attack = single(common + " --anim cbbm_atk1", 0.4, 0.0, "attack.png");
  const RgbaPicture idle = single(common, 0.4, 0.0, "idle.png");
  EXPECT_GT(differingPixels(attack, idle), 0u);
}

TEST_F(CaptureCommand, CaptureOptionsThatDoNotFitExitOneAndWriteNothing) {
  struct Case {
    std::string options, message;
  };
  const std::string writable = "--out can be FILE.png, FILE.webp or FILE.gif, or numbered PNGs";
  const Case cases[] = {
      {"--frames 3 --out 'x.png'", "--frames needs --out"},
      {"--frames 3 --out 'x%d%d.png'", "--frames needs --out"},
      {"--frames 0 --out 'x.webp'", "--frames needs 1 to"},
      {"--frames 3 --fps 0 --out 'x.webp'", "--fps needs 0.01 to 240"},
      {"--frames 3 --fps 0.001 --out 'x.gif'", "--fps needs 0.01 to 240"},
      {"--frames 3 --fps 241 --out 'x.webp'", "--fps needs 0.01 to 240"},
      {"--frames 3 --fps 1e-9 --out 'x.webp'", "--fps needs 0.01 to 240"},
      {"--fps 10 --out 'x.png'", "--fps needs --frames"},
      {"--frames 3 --transparent --out 'x.gif'", "--transparent needs PNG or WebP"},
      {"--transparent --out 'x.gif'", "--transparent needs PNG or WebP"},
      {"--frames 3 --quality 50 --out 'x.gif'", "--quality"},
      {"--quality 50 --out 'x.png'", "--quality"},
      {"--frames 3 --quality 101 --out 'x.webp'", "--quality needs 0 to 100"},
      {"--turntable --out 'x.png'", "--turntable needs --frames"},
      {"--out 'x.jpg'", "cannot write x.jpg: " + writable},
      {"--frames 3 --out 'x.jpg'", "cannot write x.jpg: " + writable},
      {"--frames 3 --out 'c%03d.webp'", "numbered pictures are PNGs only (c%03d.webp): " + writable},
      {"--frames 3 --out 'c%03d.gif'", "numbered pictures are PNGs only"},
      {"--out 'c%03d.png'", "a numbered --out such as walk%03d.png needs --frames"},
      {"--frames 100000 --fps 0.01 --out 'x.webp'", "longer than a WebP can hold"},
      {"--background 12345 --out 'x.png'", "--background needs RRGGBB"},
      {"--background 12345G --out 'x.png'", "--background needs RRGGBB"},
      {"--supersample 0 --out 'x.png'", "--supersample needs 1 to 16"},
      {"--size 4096x10 --supersample 3 --out 'x.png'", "more than 8192 a side"},
      {"--out 'missing/x.png'", "cannot write in missing: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string size = c.options.find("--size") == std::string::npos ? " --size 8x8 " : " ";
    const CommandResult r = render(std::string(kMonster) + size + c.options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
      ADD_FAILURE() << "left behind: " << entry.path().filename();
  }
}

}  // namespace
}  // namespace qorin::test
