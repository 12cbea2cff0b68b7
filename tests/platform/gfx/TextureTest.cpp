// Every texture format and volume textures: filled through a lock, read back
// as stored and as a shader samples them.
#include <algorithm>
#include <cmath>

#include "GfxFixture.h"

namespace qorin::gfx::test {
namespace {

// Adds to the shared fixture one helper that renders through a float target, so sampled values
// come back unclamped and with their own alpha.
class TextureTest : public GfxTest {
 protected:
  // Draws the whole of a 4 x 4 float target with the pixel shader and reads
  // it back: sampled values arrive unclamped and with their alpha.
  PixelImage renderToFloatTarget(PixelShader* ps, float s = 0.0f) {
    // The 4 x 4 target is created anew on each call. It holds a 32-bit float per channel, so
    // values such as 2.0 or -1.0 in the format cases survive the round trip.
    RefPtr<Texture> target;
    EXPECT_EQ(device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                      target.put()),
              D3D_OK);
    // The current render target is saved here and put back at the end. Without that, later draws
    // and readTarget in the same test would go to this temporary texture.
    RefPtr<Surface> back, level;
    device()->GetRenderTarget(0, back.put());
    target->GetSurfaceLevel(0, level.put());
    device()->SetRenderTarget(0, level.get());
    // Depth testing is turned off so depth-buffer contents cannot hide the quad. It is left off
    // after the call returns.
    device()->SetRenderState(D3DRS_ZENABLE, 0);
    // The clear colour 0 includes alpha 0, so a pixel the quad misses reads (0, 0, 0, 0) rather
    // than any sampled value.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The rectangle spans the whole of clip space at depth 0.5. The volume test passes s as 0.25
    // or 0.75, and its shader reads it as the third coordinate.
    EXPECT_EQ(drawRect(ps, -1, 1, 1, -1, 0.5f, s), D3D_OK);
    PixelImage image;
    device()->ReadSurfacePixels(level.get(), image);
    device()->SetRenderTarget(0, back.get());
    return image;
  }
};

// Lays unit end to end times times; for example, a 4-byte texel repeated 8 times gives a 32-byte
// row.
std::vector<uint8_t> repeatBytes(const std::vector<uint8_t>& unit, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Each 16-bit value is written low byte first, so 0x3400 becomes the bytes 0x00, 0x34.
std::vector<uint8_t> halves(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> out;
  for (uint16_t v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  return out;
}

// Copies each float's bytes in the host's own byte order.
std::vector<uint8_t> floats(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (float v : values) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

struct FormatCase {
  const char* name;
  D3DFORMAT format;
  std::vector<uint8_t> unit;  // one texel, or one 4x4 block
  Vector4 expected;           // what a shader samples
};

// Block encodings: 565 end points (red F800, blue 001F) and 2-bit indices.
const std::vector<uint8_t> kDxt1Mixed = {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};  // index 2 everywhere
// Here c0 is blue (001F) and c1 is red (F800), so c0 < c1 selects three-colour mode. Every 0xFF
// byte gives index 3, which decodes to transparent black, (0, 0, 0, 0).
const std::vector<uint8_t> kDxt1Clear = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};  // c0 < c1, index 3
// Red in c0, blue in c1, every index 0: each texel decodes to pure red. It serves as the colour
// half of the DXT3 and DXT5 blocks.
const std::vector<uint8_t> kRedColourBlock = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};

// a is taken by value, so the caller's vector is not changed.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The table is built once and shared by every call. Texel bytes run B, G, R, A, so {0x20, 0x40,
// 0x80, 0xC0} samples with red 0x80. For DXT1 mixed, index 2 is (2 c0 + c1) / 3, which gives red
// 170/255 and blue 85/255. For DXT3, the nibble 8 expands to 0x88.
const std::vector<FormatCase>& formatCases() {
  static const std::vector<FormatCase> cases = {
      {"A8", D3DFMT_A8, {0x80}, {0, 0, 0, 128 / 255.0f}},
      {"A8R8G8B8", D3DFMT_A8R8G8B8, {0x20, 0x40, 0x80, 0xC0}, {0x80 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 0xC0 / 255.0f}},
      {"X8R8G8B8", D3DFMT_X8R8G8B8, {0x20, 0x40, 0x80, 0x00}, {0x80 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 1}},
      {"A16B16G16R16F", D3DFMT_A16B16G16R16F, halves({0x3400, 0x3800, 0x3A00, 0x4000}), {0.25f, 0.5f, 0.75f, 2.0f}},
      {"A16B16G16R16", D3DFMT_A16B16G16R16, halves({0x4000, 0x8000, 0xC000, 0xFFFF}),
       {16384 / 65535.0f, 32768 / 65535.0f, 49152 / 65535.0f, 1}},
      {"A32B32G32R32F", D3DFMT_A32B32G32R32F, floats({0.125f, -1.0f, 3.5f, 0.5f}), {0.125f, -1.0f, 3.5f, 0.5f}},
      {"DXT1", D3DFMT_DXT1, kDxt1Mixed, {170 / 255.0f, 0, 85 / 255.0f, 1}},
      {"DXT1 transparent", D3DFMT_DXT1, kDxt1Clear, {0, 0, 0, 0}},
      {"DXT3", D3DFMT_DXT3, concat(std::vector<uint8_t>(8, 0x88), kRedColourBlock), {1, 0, 0, 0x88 / 255.0f}},
      // Alpha end points 200 and 100, index 2 everywhere: (6 * 200 + 100) / 7.
      {"DXT5", D3DFMT_DXT5, concat({200, 100, 0x92, 0x24, 0x49, 0x92, 0x24, 0x49}, kRedColourBlock),
       {1, 0, 0, 185.7f / 255.0f}},
  };
  return cases;
}

// Only the three DXT formats count as blocks. It switches sizes from texels to 4 x 4 blocks.
bool isBlock(D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5; }

TEST_F(TextureTest, EveryFormatSamplesAsDirect3DDoes) {
  RefPtr<PixelShader> ps = pixelShader(kTexturePixelShader);
  for (const FormatCase& c : formatCases()) {
    SCOPED_TRACE(c.name);
    // 8 x 8 texels: two rows of blocks for the compressed formats.
    RefPtr<Texture> texture;
    ASSERT_EQ(device()->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_DEFAULT, texture.put()), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // For a block format, 8 texels make 2 blocks per row and 2 rows of blocks. Otherwise the unit
    // is one texel, 8 per row, over 8 rows.
    uint32_t rows = isBlock(c.format) ? 2 : 8, perRow = isBlock(c.format) ? 2 : 8;
    std::vector<uint8_t> row = repeatBytes(c.unit, perRow);
    // The pitch must hold a packed row; for A32B32G32R32F that is 8 x 16 = 128 bytes.
    ASSERT_GE(uint32_t(locked.Pitch), row.size());
    // Each row starts at a multiple of Pitch rather than of row.size(), because the pitch may be
    // padded.
    for (uint32_t y = 0; y < rows; ++y) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, row.data(), row.size());
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    RefPtr<Surface> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.put()), D3D_OK);
    PixelImage stored;
    // The stored level is read back decoded. The first and last texels both have to match, so
    // every row of texels or blocks was written.
    ASSERT_EQ(device()->ReadSurfacePixels(level.get(), stored), D3D_OK);
    EXPECT_TRUE(nearColour(stored.at(0, 0), c.expected));
    EXPECT_TRUE(nearColour(stored.at(7, 7), c.expected));

    device()->SetTexture(0, texture.get());
    // Sampling goes through the float target so that values outside 0..1, such as an alpha of 2.0,
    // are not clamped.
    PixelImage sampled = renderToFloatTarget(ps.get());
    device()->SetTexture(0, nullptr);
    EXPECT_TRUE(nearColour(sampled.at(0, 0), c.expected));
    EXPECT_TRUE(nearColour(sampled.at(3, 3), c.expected));
  }
}

TEST_F(TextureTest, PitchesFollowTheFormat) {
  struct Case {
    D3DFORMAT format;
    uint32_t width;
    int32_t minimumPitch;
  };
  // A row of DXT1 blocks 256 texels wide is 512 bytes, of DXT5 1024 bytes.
  for (Case c : {Case{D3DFMT_DXT1, 256, 512}, Case{D3DFMT_DXT5, 256, 1024}, Case{D3DFMT_A8R8G8B8, 100, 400},
                 Case{D3DFMT_A8, 3, 3}}) {
    RefPtr<Texture> texture;
    ASSERT_EQ(device()->CreateTexture(c.width, 8, 1, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_DEFAULT, texture.put()),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_GE(locked.Pitch, c.minimumPitch);
    // Block pitches must be exact: 256 / 4 = 64 blocks, times 8 bytes is 512 for DXT1 and times 16
    // bytes is 1024 for DXT5. Uncompressed pitches may be padded, so only a minimum is checked.
    if (isBlock(c.format)) EXPECT_EQ(locked.Pitch, c.minimumPitch);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  }
}

TEST_F(TextureTest, DxtOfOddSizeIsDecodedWhole) {
  // 6 x 5 texels: not whole blocks, so the device decodes them itself.
  RefPtr<Texture> texture;
  ASSERT_EQ(device()->CreateTexture(6, 5, 1, D3DUSAGE_DYNAMIC, D3DFMT_DXT1, D3DPOOL_DEFAULT, texture.put()), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // Width 6 rounds up to 2 blocks of 8 bytes, so 16. Height 5 needs 2 rows of blocks, hence the
  // loop of 2.
  EXPECT_EQ(locked.Pitch, 16);
  for (int y = 0; y < 2; ++y) {
    // Each row of blocks is a red block then a mixed block. Texel (3, 4) lies in the left block of
    // the second row and reads red. Texel (5, 4) lies in the right block and reads the mixed
    // colour.
    std::vector<uint8_t> row = concat(kRedColourBlock, kDxt1Mixed);
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, row.data(), row.size());
  }
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  RefPtr<Surface> level;
  texture->GetSurfaceLevel(0, level.put());
  PixelImage stored;
  ASSERT_EQ(device()->ReadSurfacePixels(level.get(), stored), D3D_OK);
  EXPECT_TRUE(nearColour(stored.at(3, 4), {1, 0, 0, 1}));
  EXPECT_TRUE(nearColour(stored.at(5, 4), {170 / 255.0f, 0, 85 / 255.0f, 1}));
}

// r1 copies v0 whole, and texld on the volume sampler then uses its z to choose between the two
// slices.
TEST_F(TextureTest, VolumeSlicesAreSampledByTheThirdCoordinate) {
  const char* volumeShader =
      "ps_3_0\n"
      "dcl_texcoord v0\n"
      "dcl_volume s0\n"
      "mov r1, v0\n"
      "mov r1.z, v0.z\n"
      "texld r0, r1, s0\n"
      "mov oC0, r0\n";
  RefPtr<PixelShader> ps = pixelShader(volumeShader);
  struct Case {
    const char* name;
    D3DFORMAT format;
    std::vector<uint8_t> slice0, slice1;  // one texel or block, repeated over the slice
    Vector4 colour0, colour1;
  };
  // A8R8G8B8 slice bytes are B, G, R, A, so slice 0 is red and slice 1 is blue. In DXT5, all-zero
  // alpha indices select end point 200. The pattern 0x49, 0x92, 0x24 packs index 1 everywhere,
  // which selects 100.
  const std::vector<Case> cases = {
      {"A8R8G8B8", D3DFMT_A8R8G8B8, {0, 0, 255, 255}, {255, 0, 0, 255}, {1, 0, 0, 1}, {0, 0, 1, 1}},
      {"A8", D3DFMT_A8, {0x40}, {0xC0}, {0, 0, 0, 0x40 / 255.0f}, {0, 0, 0, 0xC0 / 255.0f}},
      {"DXT5", D3DFMT_DXT5, concat({200, 100, 0, 0, 0, 0, 0, 0}, kRedColourBlock),
       concat({200, 100, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24}, kRedColourBlock), {1, 0, 0, 200 / 255.0f},
       {1, 0, 0, 100 / 255.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<VolumeTexture> volume;
    ASSERT_EQ(device()->CreateVolumeTexture(4, 4, 2, 1, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_DEFAULT, volume.put()),
              D3D_OK);
    D3DLOCKED_BOX box;
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // A 4 x 4 slice is a single block, or 4 rows of 4 texels.
    uint32_t rows = isBlock(c.format) ? 1 : 4, perRow = isBlock(c.format) ? 1 : 4;
    for (int z = 0; z < 2; ++z) {
      std::vector<uint8_t> row = repeatBytes(z == 0 ? c.slice0 : c.slice1, perRow);
      for (uint32_t y = 0; y < rows; ++y) {
        // Each byte lands at slice offset z x SlicePitch plus row offset y x RowPitch.
        std::memcpy(static_cast<uint8_t*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch, row.data(), row.size());
      }
    }
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    device()->SetTexture(0, volume.get());
    // With a depth of 2, slice centres sit at (z + 0.5) / 2, which is 0.25 and 0.75.
    PixelImage front = renderToFloatTarget(ps.get(), 0.25f);
    PixelImage back = renderToFloatTarget(ps.get(), 0.75f);
    device()->SetTexture(0, nullptr);
    EXPECT_TRUE(nearColour(front.at(1, 1), c.colour0));
    EXPECT_TRUE(nearColour(back.at(2, 2), c.colour1));
  }
}

TEST_F(TextureTest, LockWithoutDiscardKeepsTheContent) {
  RefPtr<Texture> texture;
  ASSERT_EQ(device()->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put()), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // Fills 8 bytes per row, two A8R8G8B8 texels: 0x11 in row 0 and 0x22 in row 1.
  for (int y = 0; y < 2; ++y) std::memset(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 0x11 * (y + 1), 8);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // Flags 0 means no discard, so the bytes written above must still be there. bits[Pitch + 7] is
  // the last byte of row 1.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  auto* bits = static_cast<uint8_t*>(locked.pBits);
  EXPECT_EQ(bits[0], 0x11);
  EXPECT_EQ(bits[locked.Pitch + 7], 0x22);
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
}

// The bytes a lock hands out are kept from one lock to the next; each lock
// must still start from zeros, never from the level uploaded before it.
TEST_F(TextureTest, EveryLockStartsFromZerosWhateverWasLockedBefore) {
  RefPtr<Texture> first, second;
  ASSERT_EQ(device()->CreateTexture(64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, first.put()), D3D_OK);
  ASSERT_EQ(device()->CreateTexture(32, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, second.put()),
            D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(first->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // The first texture is filled with 0xAB, so any reuse of its bytes in a later lock would show up
  // as non-zero.
  std::memset(locked.pBits, 0xAB, size_t(locked.Pitch) * 64);
  ASSERT_EQ(first->UnlockRect(0), D3D_OK);
  // The differently sized second texture is locked first, then the filled texture itself. Both
  // must come back all zeros.
  for (Texture* texture : {second.get(), first.get()}) {
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    const size_t bytes = size_t(locked.Pitch) * 64;
    EXPECT_EQ(std::count(bits, bits + bytes, uint8_t{0}), std::ptrdiff_t(bytes));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  }
}

TEST_F(TextureTest, MipChainsAndInvalidRequests) {
  RefPtr<Texture> texture;
  // Zero levels asks for the full chain. Widths run 64, 32, 16, 8, 4, 2, 1, which is 7 levels, and
  // heights stop at 1 from level 4 on.
  ASSERT_EQ(device()->CreateTexture(64, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put()), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 7u);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(texture->GetLevelDesc(6, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 1u);
  EXPECT_EQ(desc.Height, 1u);

  RefPtr<Texture> none;
  EXPECT_EQ(device()->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, none.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFORMAT(12345), D3DPOOL_DEFAULT, none.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->CreateTexture(1u << 20, 4, 1, 0, D3DFMT_A8, D3DPOOL_DEFAULT, none.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, none.put()),
            D3DERR_INVALIDCALL);
  EXPECT_FALSE(none);

  RefPtr<Texture> target;
  ASSERT_EQ(device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT, target.put()),
            D3D_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // render targets are not locked
  RefPtr<VolumeTexture> volume;
  // A volume depth of 0 is refused.
  EXPECT_EQ(device()->CreateVolumeTexture(4, 4, 0, 1, 0, D3DFMT_A8, D3DPOOL_DEFAULT, volume.put()), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace qorin::gfx::test
