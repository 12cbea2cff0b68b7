// What a texture decides from its header before the device is asked for
// anything: format, size, rows and slices of the top level, and where they
// lie, for files our writer makes and for damaged ones.
#include <gtest/gtest.h>

#include <cstring>

#include "resource/TextureLayout.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

using tex::LayoutVerdict;

// Reads the layout straight from a whole file's bytes.
tex::TextureLayout layoutOf(const std::vector<uint8_t>& file) {
  return tex::readTextureLayout(ByteView(file.data(), file.size()));
}

TEST(TextureLayout, RowsAndSlicesOfWrittenTextures) {
  struct Case {
    const char* name;
    uint32_t format;
    uint16_t width, height, depth;
    uint32_t rowBytes, rows;
  };
  // Row sizes, worked out: 100 pixels at 4 bytes each is 400. The DXT1 case has 64 block rows of
  // 64 blocks at 8 bytes, or 512 bytes each. DXT5 6x5 rounds up to 2x2 blocks of 16 bytes, giving
  // 32 bytes per row over 2 rows. Three half-float pixels take 24 bytes, and the volume case has 3
  // slices of 2 rows.
  for (const Case& c : {Case{"A8R8G8B8 100x3", tex::kFormatA8R8G8B8, 100, 3, 1, 400, 3},
                        Case{"A8 5x2", tex::kFormatA8, 5, 2, 1, 5, 2},
                        Case{"A16B16G16R16F 3x1", tex::kFormatA16B16G16R16F, 3, 1, 1, 24, 1},
                        Case{"DXT1 256x256: 64 rows of 512 bytes", tex::kFormatDXT1, 256, 256, 1, 512, 64},
                        Case{"DXT5 6x5: partial blocks", tex::kFormatDXT5, 6, 5, 1, 32, 2},
                        Case{"volume A8 4x2x3", tex::kFormatA8, 4, 2, 3, 4, 2}}) {
    SCOPED_TRACE(c.name);
    tools::TexImage image;
    image.type = c.depth > 1 ? tex::kTypeVolume : tex::kType2D;
    image.format = c.format;
    image.width = c.width;
    image.height = c.height;
    image.depth = c.depth;
    std::vector<uint8_t> level(tools::texLevelSize(c.format, c.width, c.height, c.depth));
    // Neighbouring bytes differ, so a row read from the wrong place fails the memcmp below.
    for (size_t i = 0; i < level.size(); ++i) level[i] = uint8_t(i * 7 + 1);
    image.levels = {level};
    const std::vector<uint8_t> file = tools::writeTex(image);
    const tex::TextureLayout t = layoutOf(file);
    ASSERT_EQ(t.verdict, LayoutVerdict::Ready);
    EXPECT_EQ(t.volume, c.depth > 1);
    EXPECT_EQ(t.rowBytes, c.rowBytes);
    EXPECT_EQ(t.rows, c.rows);
    EXPECT_EQ(t.slices, uint32_t(c.depth));
    EXPECT_EQ(t.surfaceBytes, level.size());
    // The last row of the last slice is the level's last bytes.
    const ByteView last = t.row(t.slices - 1, t.rows - 1);
    ASSERT_EQ(last.size(), c.rowBytes);
    // The last row must match the tail of the level, which shows that the slices and rows lie end
    // to end.
    EXPECT_EQ(std::memcmp(last.data(), level.data() + level.size() - c.rowBytes, c.rowBytes), 0);
  }
}

TEST(TextureLayout, DamagedHeadersSayWhy) {
  const std::vector<uint8_t> good = tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 1, 2, 3, 4, false));
  ASSERT_EQ(layoutOf(good).verdict, LayoutVerdict::Ready);
  // Each damaged file is a copy of the good 8x8 file with one 32-bit field overwritten.
  auto with32 = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> file = good;
    std::memcpy(&file[at], &value, 4);
    return file;
  };
  // The file is one byte short, so the last surface no longer fits.
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    LayoutVerdict verdict;
  };
  for (const Case& c : {Case{"unknown format", with32(tex::kFormatAt, 0x9999), LayoutVerdict::UnknownFormat},
                        Case{"type with another bit", with32(tex::kTypeAt, 0x00800001), LayoutVerdict::UnknownType},
                        Case{"surface past the end", with32(tex::kSurfaceOffsetAt, uint32_t(good.size() - 10)),
                             LayoutVerdict::SurfaceOutOfRange},
                        Case{"surface offset far outside", with32(tex::kSurfaceOffsetAt, 0xFFFFFFF0u),
                             LayoutVerdict::SurfaceOutOfRange},
                        Case{"last byte missing", cut, LayoutVerdict::SurfaceOutOfRange}}) {
    SCOPED_TRACE(c.name);
    const tex::TextureLayout t = layoutOf(c.file);
    EXPECT_EQ(t.verdict, c.verdict);
    // A refused header also leaves the surface view empty.
    EXPECT_TRUE(t.surface.empty());
  }
}

}  // namespace
}  // namespace qorin::test
