// The parts of render's pictures that need no device: which format an --out
// asks for, whether a picture file is whole (on hand-written files of each
// format, cut at every length), taking the background out of partly covered
// pixels, the back buffer a picture is drawn in, and a turntable's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "TestSupport.h"
#include "app/capture/BackgroundUnmix.h"
#include "app/capture/PictureFormat.h"
#include "app/capture/Supersample.h"
#include "app/capture/TurntableFraming.h"
#include "app/capture/WholePicture.h"
#include "platform/math/D3DXMath.h"
#include "render/FrameCamera.h"
#include "render/FrameProjection.h"

namespace qorin::app {
namespace {

TEST(PictureFormat, TheExtensionDecidesInAnyCase) {
  const std::pair<const char*, std::optional<PictureFormat>> cases[] = {
      {"a.png", PictureFormat::Png},   {"dir.x/A.PNG", PictureFormat::Png}, {"a.webp", PictureFormat::Webp},
      {"a.WebP", PictureFormat::Webp}, {"a.gif", PictureFormat::Gif},       {"a.jpg", std::nullopt},
      {"a.png.txt", std::nullopt},     {"png", std::nullopt},               {"a", std::nullopt},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(pictureFormatOfPath(path), format) << path;
  EXPECT_EQ(pictureFormatNamed("webp"), PictureFormat::Webp);
  EXPECT_EQ(pictureFormatNamed("jpeg"), std::nullopt);
  EXPECT_STREQ(pictureExtension(PictureFormat::Gif), ".gif");
}

// Smallest whole files of each format, written by hand: a 1 x 1 RGBA PNG
// (IHDR, one IDAT, IEND), a 1 x 1 lossless WebP (RIFF size 28, one VP8L
// chunk of 15 bytes and its pad byte) and a 1 x 1 GIF89a (a two-colour
// table, one image, the trailer).
const std::vector<uint8_t> kPng{
    0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R',  0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
    0x00, 0x00, 0x0A, 'I',  'D',  'A',  'T',  0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
    0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kWebp{'R',  'I',  'F',  'F',  0x1C, 0x00, 0x00, 0x00, 'W',  'E',  'B',  'P',
                                 'V',  'P',  '8',  'L',  0x0F, 0x00, 0x00, 0x00, 0x2F, 0x00, 0x00, 0x00,
                                 0x00, 0x07, 0x10, 0xFD, 0x8F, 0xFE, 0x07, 0x22, 0xA2, 0xFF, 0x01, 0x00};
const std::vector<uint8_t> kGif{'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST(WholePicture, WholeFilesPassAndEveryCutOneFails) {
  const std::pair<PictureFormat, const std::vector<uint8_t>*> cases[] = {
      {PictureFormat::Png, &kPng}, {PictureFormat::Webp, &kWebp}, {PictureFormat::Gif, &kGif}};
  test::TempDir dir;
  for (const auto& [format, bytes] : cases) {
    SCOPED_TRACE(pictureExtension(format));
    EXPECT_TRUE(isWholePicture(*bytes, format));
    const std::string path = (dir.path() / (std::string("a") + pictureExtension(format))).string();
    test::writeBytes(path, *bytes);
    EXPECT_TRUE(isWholePictureFile(path, format));
    for (size_t length = 0; length < bytes->size(); ++length) {
      const std::span<const uint8_t> cut(bytes->data(), length);
      EXPECT_FALSE(isWholePicture(cut, format)) << length;
      test::writeBytes(path, std::vector<uint8_t>(cut.begin(), cut.end()));
      EXPECT_FALSE(isWholePictureFile(path, format)) << length;
    }
    // Another format's whole file is no whole picture of this one.
    for (const auto& [other, otherBytes] : cases)
      if (other != format) EXPECT_FALSE(isWholePicture(*otherBytes, format));
  }
  // A WebP with bytes past its RIFF chunk was not written by us whole.
  std::vector<uint8_t> longer = kWebp;
  longer.push_back(0);
  EXPECT_FALSE(isWholePicture(longer, PictureFormat::Webp));
  EXPECT_FALSE(isWholePictureFile((dir.path() / "missing.png").string(), PictureFormat::Png));
  EXPECT_FALSE(isWholePictureFile(dir.path().string(), PictureFormat::Png));
}

TEST(BackgroundUnmix, PartlyCoveredPixelsLoseTheBackgroundOthersStay) {
  constexpr uint32_t kMint = 0xFFC0ECE0;
  struct Case {
    std::array<uint8_t, 4> observed, unmixed;
  };
  const Case cases[] = {
      {{10, 20, 30, 255}, {10, 20, 30, 255}},      // covered: as drawn
      {{192, 236, 224, 0}, {192, 236, 224, 0}},    // background only: as drawn
      // Half covered by black: (255 x 96 - 127 x 192) / 128 = 0.75 (the
      // observed colour was rounded to whole levels) ...
      {{96, 118, 112, 128}, {1, 1, 1, 128}},
      // ... by white: (255 x 224 - 127 x 192) / 128 = 255.7, clamped.
      {{224, 246, 240, 128}, {255, 255, 255, 128}},
      // A quarter covered by (100, 50, 200), observed as 0.25 C + 0.75 B.
      {{169, 189, 218, 64}, {100, 49, 200, 64}},
      // Rounding that would go below 0 is clamped.
      {{150, 150, 150, 10}, {0, 0, 0, 10}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(c.observed.begin(), c.observed.end());
    unmixBackground(rgba, kMint);
    EXPECT_EQ(rgba, std::vector<uint8_t>(c.unmixed.begin(), c.unmixed.end()))
        << int(c.observed[0]) << "," << int(c.observed[1]) << "," << int(c.observed[2]) << "," << int(c.observed[3]);
  }
  // Over the background it came from, each unmixed pixel composites back to
  // what was drawn, within a level.
  for (int a = 1; a < 255; a += 7)
    for (int colour = 0; colour < 256; colour += 15) {
      const int observed = (a * colour + (255 - a) * 0xC0 + 127) / 255;
      std::vector<uint8_t> rgba{uint8_t(observed), 0xEC, 0xE0, uint8_t(a)};
      unmixBackground(rgba, kMint);
      const int composite = (a * rgba[0] + (255 - a) * 0xC0 + 127) / 255;
      EXPECT_LE(std::abs(composite - observed), 1) << a << " " << colour;
    }
}

TEST(Supersample, TheBackBufferForEachPictureAndFactor) {
  struct Case {
    int width, height;
    std::optional<int> factor;
    bool smallByDefault;
    uint32_t backWidth, backHeight;  // 0: refused
  };
  const Case cases[] = {
      {128, 128, std::nullopt, true, 256, 256},     // a batch thumbnail: twice its size
      {96, 80, std::nullopt, true, 192, 160},       // each way, not stretched
      {512, 512, std::nullopt, true, 1024, 1024},   // twice is the full frame
      {600, 400, std::nullopt, true, 1024, 1024},   // twice would be more: the full frame
      {2048, 2048, std::nullopt, true, 1024, 1024},
      {128, 128, std::nullopt, false, 1024, 1024},  // a single picture keeps the full frame
      {128, 128, 1, false, 128, 128},
      {128, 128, 8, true, 1024, 1024},
      {100, 30, 3, false, 300, 90},
      {4096, 100, 2, false, 8192, 200},
      {4097, 100, 2, false, 0, 0},
      {64, 64, 0, false, 0, 0},
      {64, 64, 17, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                 (c.factor ? std::to_string(*c.factor) : "-"));
    BackBufferSize size;
    std::string error;
    const bool ok = chooseBackBuffer(c.width, c.height, c.factor, c.smallByDefault, size, error);
    EXPECT_EQ(ok, c.backWidth != 0) << error;
    if (ok) {
      EXPECT_EQ(size.width, c.backWidth);
      EXPECT_EQ(size.height, c.backHeight);
    } else {
      EXPECT_NE(error.find("--supersample"), std::string::npos) << error;
    }
  }
}

// A long monster seen from every yaw of a turn at the framed distance: every
// corner of its bounds lands inside the picture, and not far inside it.
TEST(TurntableFraming, TheBoundsStayInViewAtEveryYaw) {
  struct Case {
    BoundingBox box;
    float aspect;
  };
  const Case cases[] = {
      {{{-0.3f, 0.0f, -2.5f, 1}, {0.3f, 1.2f, 0.6f, 1}}, 1.0f},  // a tail behind
      {{{-0.4f, 0.0f, -0.3f, 1}, {0.4f, 1.8f, 0.3f, 1}}, 1.0f},  // standing
      {{{-0.4f, 0.0f, -0.3f, 1}, {0.4f, 1.8f, 0.3f, 1}}, 0.5f},  // a tall picture
      {{{-3.0f, 0.2f, -0.5f, 1}, {1.0f, 0.6f, 0.5f, 1}}, 2.0f},  // wide and low
  };
  for (const Case& c : cases) {
    const float distance = turntableDistance(c.box, 0.0f, c.aspect);
    ASSERT_GT(distance, 0.0f);
    float reach = 0.0f;  // how near the edge the nearest corner comes
    for (int step = 0; step < 64; ++step) {
      OrbitCamera camera;
      camera.distance = distance;
      camera.yaw = float(2.0 * std::numbers::pi * step / 64);
      camera.targetHeight = (c.box.minimum.y + c.box.maximum.y) * 0.5f;
      const Matrix view = viewMatrix(camera);
      const Matrix projection = frameProjection(c.aspect, distance);
      for (float x : {c.box.minimum.x, c.box.maximum.x})
        for (float y : {c.box.minimum.y, c.box.maximum.y})
          for (float z : {c.box.minimum.z, c.box.maximum.z}) {
            Vector3 point{x, y, z}, seen, clip;
            vec3TransformCoord(seen, point, view);
            vec3TransformCoord(clip, seen, projection);
            EXPECT_LE(std::abs(clip.x), 1.0f) << step;
            EXPECT_LE(std::abs(clip.y), 1.0f) << step;
            reach = std::max({reach, std::abs(clip.x), std::abs(clip.y)});
          }
    }
    EXPECT_GT(reach, 0.6f);
  }
  EXPECT_EQ(turntableDistance(BoundingBox{}, 0.0f, 1.0f), 0.0f);
}

}  // namespace
}  // namespace qorin::app
