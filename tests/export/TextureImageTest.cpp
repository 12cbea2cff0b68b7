// Textures decoded for export: every format the viewer reads, written by our
// texture writer from a picture of solid 4 x 4 blocks (which every encoder
// keeps exactly), comes back as the same RGBA; damaged files are refused.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "export/TextureImage.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

constexpr uint32_t kWidth = 8, kHeight = 8;

// Four solid blocks: red, green, blue and white, the last half transparent.
std::vector<uint8_t> blockPicture() {
  const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
  std::vector<uint8_t> rgba(kWidth * kHeight * 4);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      std::copy_n(colours[(y / 4) * 2 + x / 4], 4, &rgba[(y * kWidth + x) * 4]);
  return rgba;
}

std::vector<uint8_t> texFile(uint32_t format, const std::vector<uint8_t>& rgba) {
  tools::TexImage image;
  image.format = format;
  image.width = kWidth;
  image.height = kHeight;
  image.levels = {tools::encodeLevel(format, rgba, kWidth, kHeight)};
  return tools::writeTex(image);
}

struct FormatCase {
  const char* name;
  uint32_t format;
  bool alphaKept;  // DXT1 without alpha and A8 shown as grey lose it
};

class TextureDecodeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextureDecodeTest, SolidBlocksComeBackExactly) {
  const std::vector<uint8_t> picture = blockPicture();
  const std::vector<uint8_t> file = texFile(GetParam().format, picture);
  exporter::RgbaImage image;
  ASSERT_TRUE(exporter::decodeTexture(ByteView(file.data(), file.size()), image));
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (size_t p = 0; p < kWidth * kHeight; ++p) {
    if (GetParam().format == tex::kFormatA8) {
      // One channel, the alpha, shown as grey.
      EXPECT_EQ(image.rgba[p * 4], picture[p * 4 + 3]) << p;
      continue;
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(image.rgba[p * 4 + c], picture[p * 4 + c]) << "texel " << p << " c " << c;
    if (GetParam().alphaKept) EXPECT_EQ(image.rgba[p * 4 + 3], picture[p * 4 + 3]) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TextureDecodeTest,
                         ::testing::Values(FormatCase{"A8R8G8B8", tex::kFormatA8R8G8B8, true},
                                           FormatCase{"A8", tex::kFormatA8, false},
                                           FormatCase{"A16B16G16R16F", tex::kFormatA16B16G16R16F, true},
                                           FormatCase{"DXT1", tex::kFormatDXT1, false},
                                           FormatCase{"DXT3", tex::kFormatDXT3, true},
                                           FormatCase{"DXT5", tex::kFormatDXT5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureDecode, DamagedFilesAreRefused) {
  std::vector<uint8_t> file = texFile(tex::kFormatDXT5, blockPicture());
  exporter::RgbaImage image;
  std::vector<uint8_t> cut(file.begin(), file.end() - 1);  // the level one byte short
  EXPECT_FALSE(exporter::decodeTexture(ByteView(cut.data(), cut.size()), image));
  std::vector<uint8_t> unknown = file;
  unknown[tex::kFormatAt] = 0x99;  // no such format
  EXPECT_FALSE(exporter::decodeTexture(ByteView(unknown.data(), unknown.size()), image));
  EXPECT_FALSE(exporter::decodeTexture(ByteView(file.data(), 40), image));  // not even a header
}

TEST(TextureDecode, PngRoundTrip) {
  exporter::RgbaImage image{kWidth, kHeight, blockPicture()};
  const std::vector<uint8_t> png = exporter::encodePng(image);
  int w = 0, h = 0, n = 0;
  uint8_t* back = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(back, back + kWidth * kHeight * 4), image.rgba);
  stbi_image_free(back);
}

}  // namespace
}  // namespace qorin::test
