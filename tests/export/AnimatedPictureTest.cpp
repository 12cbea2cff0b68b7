// The picture encoders on frames made here, decoded with libwebp's and
// giflib's own decoders: lossless WebP keeps every byte (the colour under
// clear pixels too), lossy stays near, GIF keeps the frames and their delays.
#include <gtest/gtest.h>

#include <webp/decode.h>

#include "PictureDecoding.h"
#include "TestSupport.h"
#include "export/AnimatedGif.h"
#include "export/AnimatedWebp.h"
#include "export/WebpPicture.h"

namespace qorin::test {
namespace {

// A frame with a gradient, a moving square and a clear band whose colour is
// not black, so a decoder that drops colour under alpha 0 shows.
RgbaPicture makeFrame(int width, int height, int step) {
  RgbaPicture frame;
  frame.width = width;
  frame.height = height;
  frame.rgba.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = frame.rgba.data() + (size_t(y) * width + x) * 4;
      const bool square = x >= step * 4 && x < step * 4 + 10 && y >= 8 && y < 18;
      p[0] = uint8_t(x * 255 / width);
      p[1] = square ? 250 : uint8_t(y * 255 / height);
      p[2] = uint8_t((x + y + step * 17) & 0xFF);
      p[3] = y < 4 ? 0 : 255;
    }
  }
  return frame;
}

TEST(AnimatedWebp, LosslessKeepsEveryByteAndTheTimes) {
  const int width = 40, height = 30;
  exporter::AnimatedWebp encoder(width, height, std::nullopt);
  std::string error;
  std::vector<RgbaPicture> frames;
  for (int i = 0; i < 3; ++i) {
    frames.push_back(makeFrame(width, height, i));
    ASSERT_TRUE(encoder.add(frames.back().rgba.data(), i * 40, error)) << error;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encoder.finish(120, bytes, error)) << error;
  TempDir dir;
  writeBytes(dir.path() / "a.webp", bytes);
  WebpFrames decoded;
  ASSERT_TRUE(readWebp(dir.path() / "a.webp", decoded));
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.loopCount, 0u);
  ASSERT_EQ(decoded.frames.size(), 3u);
  EXPECT_EQ(decoded.timestampsMs, (std::vector<int>{40, 80, 120}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(decoded.frames[i].rgba, frames[i].rgba) << i;
}

// Sizes an encoder cannot take are refused with a message, not handed on
// (the capture fuzz target found a GIF of -2 x 253 ending the process).
TEST(AnimatedPictures, SizesTheFormatCannotHoldAreRefused) {
  const std::vector<uint8_t> pixels(64, 128);
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {-2, 253}, {65536, 1}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::string error;
    exporter::AnimatedGif gif(width, height);
    EXPECT_FALSE(gif.add(pixels.data(), 4, error));
    EXPECT_EQ(error, "GIF: a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " cannot be written");
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(gif.finish(bytes, error));
    EXPECT_TRUE(bytes.empty());
  }
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 4}, {-2, 253}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::string error;
    exporter::AnimatedWebp webp(width, height, std::nullopt);
    EXPECT_FALSE(webp.add(pixels.data(), 0, error));
    EXPECT_EQ(error, "the WebP animation encoder could not be made");
  }
}

// libwebp stores a frame equal to the one before as a longer showing of that
// one: a still stretch of a capture decodes to the same picture at every time.
TEST(AnimatedWebp, RepeatedFramesLengthenTheFrameBefore) {
  const RgbaPicture still = makeFrame(20, 20, 0), moved = makeFrame(20, 20, 3);
  exporter::AnimatedWebp encoder(20, 20, std::nullopt);
  std::string error;
  for (const auto& [frame, start] : {std::pair{&still, 0}, {&still, 50}, {&moved, 100}})
    ASSERT_TRUE(encoder.add(frame->rgba.data(), start, error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encoder.finish(150, bytes, error)) << error;
  TempDir dir;
  writeBytes(dir.path() / "a.webp", bytes);
  WebpFrames decoded;
  ASSERT_TRUE(readWebp(dir.path() / "a.webp", decoded));
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_EQ(decoded.timestampsMs, (std::vector<int>{100, 150}));
  EXPECT_EQ(decoded.frames[0].rgba, still.rgba);
  EXPECT_EQ(decoded.frames[1].rgba, moved.rgba);
}

TEST(AnimatedWebp, LossyStaysNearThePictures) {
  const int width = 48, height = 32;
  exporter::AnimatedWebp encoder(width, height, 90.0f);
  std::string error;
  const RgbaPicture frame = makeFrame(width, height, 2);
  const RgbaPicture second = makeFrame(width, height, 5);
  ASSERT_TRUE(encoder.add(frame.rgba.data(), 0, error)) << error;
  ASSERT_TRUE(encoder.add(second.rgba.data(), 100, error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encoder.finish(200, bytes, error)) << error;
  TempDir dir;
  writeBytes(dir.path() / "a.webp", bytes);
  WebpFrames decoded;
  ASSERT_TRUE(readWebp(dir.path() / "a.webp", decoded));
  ASSERT_EQ(decoded.frames.size(), 2u);
  // Colour only: lossy WebP may change the colour under clear pixels.
  RgbaPicture opaqueRows = frame, decodedRows = decoded.frames[0];
  for (size_t p = 0; p < frame.rgba.size() / 4; ++p)
    if (frame.rgba[p * 4 + 3] == 0) opaqueRows.rgba[p * 4] = opaqueRows.rgba[p * 4 + 1] = opaqueRows.rgba[p * 4 + 2] =
        decodedRows.rgba[p * 4] = decodedRows.rgba[p * 4 + 1] = decodedRows.rgba[p * 4 + 2] = 0;
  EXPECT_LT(differingPixels(decodedRows, opaqueRows, 40), size_t(width * height / 20));
}

TEST(WebpPicture, LosslessStillKeepsEveryByte) {
  const RgbaPicture frame = makeFrame(33, 17, 1);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(exporter::encodeWebpPicture(frame.rgba.data(), 33, 17, std::nullopt, bytes, error)) << error;
  int width = 0, height = 0;
  uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 17);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + frame.rgba.size()), frame.rgba);
  WebPFree(pixels);
}

TEST(AnimatedGif, DelaysAddUpToTheRate) {
  struct Case {
    double fps;
    std::vector<int> delays;
  };
  const Case cases[] = {
      {30, {3, 4, 3, 3, 4, 3}},
      {10, {10, 10, 10}},
      {7, {14, 15, 14, 14, 14, 15, 14}},
      {200, {1, 1, 1}},  // faster than GIF can say: one hundredth each
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (size_t i = 0; i < c.delays.size(); ++i) got.push_back(exporter::AnimatedGif::frameDelayCs(int(i), c.fps));
    EXPECT_EQ(got, c.delays) << c.fps;
  }
}

TEST(AnimatedGif, FramesDecodeWithTheirDelaysAndNearTheirColours) {
  const int width = 36, height = 24;
  exporter::AnimatedGif encoder(width, height);
  std::string error;
  std::vector<RgbaPicture> frames;
  for (int i = 0; i < 3; ++i) {
    // Four levels a channel: fewer colours than a GIF table holds.
    frames.push_back(makeFrame(width, height, i));
    for (size_t p = 0; p < frames.back().rgba.size(); ++p)
      frames.back().rgba[p] = p % 4 == 3 ? 255 : uint8_t(frames.back().rgba[p] / 64 * 85);
    ASSERT_TRUE(encoder.add(frames.back().rgba.data(), 5 + i, error)) << error;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encoder.finish(bytes, error)) << error;
  TempDir dir;
  writeBytes(dir.path() / "a.gif", bytes);
  GifFrames decoded;
  ASSERT_TRUE(readGif(dir.path() / "a.gif", decoded));
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
  EXPECT_EQ(decoded.delaysCs, (std::vector<int>{5, 6, 7}));
  ASSERT_EQ(decoded.frames.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(differingPixels(decoded.frames[i], frames[i], 8), 0u) << i;
  // The square moved: the frames are not one picture three times.
  EXPECT_GT(differingPixels(decoded.frames[0], decoded.frames[2], 16), 20u);
}

}  // namespace
}  // namespace qorin::test
