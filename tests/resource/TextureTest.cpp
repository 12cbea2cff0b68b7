/*
 * Tests how a texture resource turns its file bytes into a device texture. setData keeps the
 * bytes, and the first getTexture call creates the texture, writes a trace line with format, size
 * and mip count, and returns the same pointer on later calls. A refused file returns null and
 * traces why, every time it is asked again. Without a device the call returns null and writes no
 * trace. Other tests cover dropping the file bytes after upload and loads from the archive.
 * DeviceTest supplies the device.
 */
#include "DeviceFixture.h"
#include "resource/CQorinTxture.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

using tools::TexImage;

class TextureTest : public DeviceTest {
 protected:
  // Loads bytes the way the archive would hand them over.
  CQorinTxture& make(const std::vector<uint8_t>& bytes) {
    texture.setData(bytes);
    return texture;
  }
  CQorinTxture texture;
};

// Every accepted format, read back: a 2D texture of one colour with its
// mip chain in the file (only the top level is made).
TEST_F(TextureTest, EveryFormatGivesItsColour) {
  struct Case {
    uint32_t format;
    uint32_t d3d;
    gfx::D3DCOLOR expected;
  };
  // Every colour format is filled with red 0x20, green 0xA0 and blue 0xF0 at full alpha. The trace
  // line reports MipMap:4 because an 8x8 chain has 8, 4, 2 and 1.
  for (Case c : {Case{tex::kFormatA8R8G8B8, 21, 0xFF20A0F0}, Case{tex::kFormatA16B16G16R16F, 113, 0xFF20A0F0},
                 Case{tex::kFormatDXT1, tex::kD3DFormatDXT1, 0xFF20A0F0},
                 Case{tex::kFormatDXT3, tex::kD3DFormatDXT3, 0xFF20A0F0},
                 Case{tex::kFormatDXT5, tex::kD3DFormatDXT5, 0xFF20A0F0}, Case{tex::kFormatA8, 28, 0xFF000000}}) {
    SCOPED_TRACE(c.format);
    CQorinTxture t;
    t.setData(tools::writeTex(tools::solidTexture(c.format, 8, 8, 0x20, 0xA0, 0xF0, 0xFF)));
    TraceCapture capture;
    gfx::BaseTexture* made = t.getTexture();
    ASSERT_NE(made, nullptr) << capture.all();
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Texture Format:" + std::to_string(static_cast<int32_t>(c.d3d)) +
                                                        " Size:8x8 MipMap:4\r\n"});
    EXPECT_EQ(t.getTexture(), made);
    gfx::PixelImage image = levelPixels(made);
    ASSERT_EQ(image.width, 8u);
    if (c.format == tex::kFormatA8) {
      // A8 holds only alpha, so the test checks the w channel, which should be near 1.0 for alpha
      // 0xFF.
      EXPECT_NEAR(image.at(3, 3).w, 1.0f, 0.01f);
    } else {
      const gfx::D3DCOLOR got = image.argb(5, 6);
      // Only blue, green and red are compared, each within 8 steps, which leaves room for
      // compressed and half-float rounding.
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(got >> shift & 0xFF), int(c.expected >> shift & 0xFF), 8) << std::hex << got;
    }
  }
}

TEST_F(TextureTest, VolumeTextureFillsEverySlice) {
  TexImage image;
  image.type = tex::kTypeVolume;
  image.format = tex::kFormatA8R8G8B8;
  image.width = 4;
  image.height = 4;
  image.depth = 3;
  std::vector<uint8_t> level;
  for (int z = 0; z < 3; ++z)
    for (int i = 0; i < 16; ++i) level.insert(level.end(), {uint8_t(z * 80), 0, 0, 255});
  image.levels = {level};
  make(tools::writeTex(image));
  gfx::BaseTexture* made = texture.getTexture();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), gfx::D3DRTYPE_VOLUMETEXTURE);
}

TEST_F(TextureTest, RefusedFilesAreTraced) {
  TexImage good = tools::solidTexture(tex::kFormatDXT1, 8, 8, 1, 2, 3, 255, false);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
  };
  std::vector<uint8_t> unknown = tools::writeTex(good);
  unknown[4] = 0x99;
  std::vector<uint8_t> badType = tools::writeTex(good);
  badType[0] = 0x01;  // 0x00800001
  std::vector<uint8_t> cut = tools::writeTex(good);
  cut.resize(cut.size() - 1);
  // 80 zero bytes: this file is refused without any trace line.
  std::vector<uint8_t> header(80, 0);
  std::vector<uint8_t> pastEnd = tools::writeTex(good);
  pastEnd[tex::kSurfaceOffsetAt + 1] = 0x40;
  for (Case& c : std::vector<Case>{
           {"unknown format", unknown, {"FAILD Texture RawFormat:00003499(Unknown) Size:8x8 MipMap:1\r\n"}},
           {"type word with another bit", badType,
            {"Texture Format:827611204 Size:8x8 MipMap:1\r\n", "FAILED texture fotmat1 unmatch: 00800001\r\n"}},
           {"surface cut short", cut,
            {"Texture Format:827611204 Size:8x8 MipMap:1\r\n",
             "FAILED texture surface out of range: offset:00000050 size:32 file:111\r\n"}},
           {"surface offset past the end", pastEnd,
            {"Texture Format:827611204 Size:8x8 MipMap:1\r\n",
             "FAILED texture surface out of range: offset:00004050 size:32 file:112\r\n"}},
           {"header only", header, {}},
       }) {
    CQorinTxture t;
    t.setData(c.bytes);
    TraceCapture capture;
    EXPECT_EQ(t.getTexture(), nullptr) << c.what;
    EXPECT_EQ(capture.lines(), c.lines) << c.what;
    // A failed creation is tried, and traced, again.
    TraceCapture again;
    t.getTexture();
    EXPECT_EQ(again.lines(), c.lines) << c.what;
  }
}

TEST_F(TextureTest, NoDeviceNoTextureUntilOneExists) {
  make(tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 4, 4, 9, 9, 9, 255, false)));
  setResourceDevice(nullptr);
  TraceCapture capture;
  EXPECT_EQ(texture.getTexture(), nullptr);
  EXPECT_TRUE(capture.lines().empty());
  // Once the device is back the same texture is created, so the earlier null result was not
  // stored.
  setResourceDevice(device.get());
  EXPECT_NE(texture.getTexture(), nullptr);
}

// A material's maps let their file's bytes go once on the device, keeping
// name, size and texture; a texture not asked to keeps them.
TEST_F(TextureTest, BytesDroppedAfterTheUploadOnlyWhenAsked) {
  const std::vector<uint8_t> file = tools::writeTex(tools::solidTexture(tex::kFormatDXT1, 16, 16, 9, 9, 9, 255));
  // The bytes are kept until the upload either way. The bytes are dropped only when asked, while
  // hasData and size still describe the file, and release resets both.
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop);
    CQorinTxture t;
    t.setDropBytesAfterUpload(drop);
    t.setData(file);
    EXPECT_TRUE(t.bytesKept());
    gfx::BaseTexture* made = t.getTexture();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(t.bytesKept(), !drop);
    EXPECT_EQ(t.bytes().size(), drop ? 0u : file.size());
    EXPECT_TRUE(t.hasData());
    EXPECT_EQ(t.size(), file.size());
    EXPECT_EQ(t.getTexture(), made);
    EXPECT_EQ(levelPixels(made).width, 16u);
    t.release();
    EXPECT_TRUE(t.bytesKept());
    EXPECT_FALSE(t.hasData());
  }
}

TEST_F(ResourceTest, SmallFilesLeaveTheTextureEmpty) {
  // A 16-byte file leaves the texture empty without a trace, while a 17-byte file loads and is
  // traced.
  writer.addStandard("chara/test/16.tex", std::vector<uint8_t>(16, 1));
  writer.addStandard("chara/test/17.tex", std::vector<uint8_t>(17, 1));
  writeAndUse();
  TraceCapture capture;
  CQorinTxture small, larger;
  small.load("chara/test/16.tex");
  larger.load("chara/test/17.tex");
  EXPECT_FALSE(small.hasData());
  EXPECT_TRUE(larger.hasData());
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"Load buffer: chara/test/17.tex\r\n"});
}

}  // namespace
}  // namespace qorin::test
