/*
 * Describes each supported Direct3D texture format in one static table, from which findFormat
 * returns pointers into that table. levelPitch and levelRows give a level's row stride and row
 * count from that description, and mipSize and fullMipCount give level sizes and chain length.
 * decodeDxt turns DXT1, DXT3 and DXT5 block data into tightly packed RGBA8. It decodes one 4x4
 * block at a time through decodeBlock and decodeColourBlock, then drops texels that fall past the
 * image edge.
 */
#include "platform/gfx/TextureFormats.h"

#include <algorithm>

namespace qorin::gfx {

namespace {

// findFormat scans this table in order and returns the first match, so a format listed twice would
// have its later row ignored. The swizzle entries say which stored channel, or which constant,
// each sampled R, G, B and A takes.
const FormatInfo kFormats[] = {
    // A8R8G8B8 lies in memory as B, G, R, A: exactly GL's BGRA byte order.
    {D3DFMT_A8R8G8B8, false, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {D3DFMT_X8R8G8B8, false, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true},
    {D3DFMT_A8B8G8R8, false, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    // Direct3D samples A8 as (0, 0, 0, a).
    {D3DFMT_A8, false, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false},
    {D3DFMT_A16B16G16R16, false, 8, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     true},
    {D3DFMT_A16B16G16R16F, false, 8, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     true},
    {D3DFMT_A32B32G32R32F, false, 16, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    // Direct3D's DXT1 decodes the three-colour mode's fourth index as
    // transparent black, as the RGBA form of S3TC does.
    {D3DFMT_DXT1, true, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
    {D3DFMT_DXT3, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
    {D3DFMT_DXT5, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
};

struct Rgb {
  uint8_t r, g, b;
};

// Widens 5- and 6-bit channels to 8 bits by copying their top bits into the new low bits, so the
// extremes map exactly: red 31 gives 248 | 7 = 255, green 63 gives 252 | 3 = 255, and 0 stays 0.
Rgb expand565(uint16_t c) {
  uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2))};
}

// Little-endian, the order in which the end points are stored.
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The colour part shared by the three formats: two 565 end points and
// sixteen 2-bit indices. threeColour allows DXT1's transparent mode.
void decodeColourBlock(const uint8_t* block, bool dxt1, uint8_t out[16][4]) {
  uint16_t c0 = read16(block), c1 = read16(block + 2);
  Rgb a = expand565(c0), b = expand565(c1);
  uint8_t palette[4][4];
  palette[0][0] = a.r, palette[0][1] = a.g, palette[0][2] = a.b, palette[0][3] = 255;
  palette[1][0] = b.r, palette[1][1] = b.g, palette[1][2] = b.b, palette[1][3] = 255;
  // The mode is chosen by comparing the raw 16-bit end points, not the expanded colours, and DXT3
  // and DXT5 always take the four-colour branch. For DXT1 with c0 <= c1, index 2 is the midpoint
  // and index 3 is transparent black.
  if (!dxt1 || c0 > c1) {
    palette[2][0] = uint8_t((2 * a.r + b.r) / 3), palette[2][1] = uint8_t((2 * a.g + b.g) / 3);
    palette[2][2] = uint8_t((2 * a.b + b.b) / 3), palette[2][3] = 255;
    palette[3][0] = uint8_t((a.r + 2 * b.r) / 3), palette[3][1] = uint8_t((a.g + 2 * b.g) / 3);
    palette[3][2] = uint8_t((a.b + 2 * b.b) / 3), palette[3][3] = 255;
  } else {
    palette[2][0] = uint8_t((a.r + b.r) / 2), palette[2][1] = uint8_t((a.g + b.g) / 2);
    palette[2][2] = uint8_t((a.b + b.b) / 2), palette[2][3] = 255;
    palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
  }
  // Texel i's index sits at bits 2i and 2i+1, texel 0 in the lowest bits; texel i is column i % 4
  // and row i / 4 of the block, as decodeDxt places it.
  uint32_t indices = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                     (uint32_t(block[7]) << 24);
  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = palette[(indices >> (2 * i)) & 3];
    std::copy(p, p + 4, out[i]);
  }
}

void decodeBlock(D3DFORMAT format, const uint8_t* block, uint8_t out[16][4]) {
  if (format == D3DFMT_DXT1) {
    decodeColourBlock(block, true, out);
    return;
  }
  // DXT3 and DXT5 blocks are 16 bytes: 8 bytes of alpha first, then a DXT1-like colour block whose
  // alpha of 255 is overwritten below.
  decodeColourBlock(block + 8, false, out);
  if (format == D3DFMT_DXT3) {
    for (int i = 0; i < 16; ++i) {
      // Two texels per byte, the even one in the low nibble; multiplying by 17 widens 4 bits to 8,
      // so 15 becomes 255.
      uint8_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
      out[i][3] = uint8_t(nibble * 17);
    }
    return;
  }
  // DXT5: two alpha end points and sixteen 3-bit indices.
  uint8_t a0 = block[0], a1 = block[1];
  uint8_t alpha[8] = {a0, a1};
  // When a0 > a1 there are eight interpolated steps; otherwise six, plus the fixed values 0 and
  // 255. For a0 = 255 and a1 = 0, alpha[2] is 6 * 255 / 7 = 218.
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i) alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (int i = 1; i < 5; ++i) alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
    alpha[6] = 0;
    alpha[7] = 255;
  }
  // The six bytes after the end points hold 48 bits, three per texel, with texel 0 in the lowest
  // bits.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) out[i][3] = alpha[(bits >> (3 * i)) & 7];
}

}  // namespace

const FormatInfo* findFormat(D3DFORMAT format) {
  for (const FormatInfo& info : kFormats) {
    if (info.format == format) return &info;
  }
  return nullptr;
}

uint32_t levelPitch(const FormatInfo& info, uint32_t width) {
  // A compressed row is a row of 4x4 blocks, at least one even for width 0: a DXT1 level 5 texels
  // wide is 2 blocks, so 16 bytes.
  if (info.compressed) return std::max(1u, (width + 3) / 4) * info.bytesPerUnit;
  // Rows start on 4-byte boundaries, OpenGL's default unpack alignment.
  return (width * info.bytesPerUnit + 3) & ~3u;
}

uint32_t levelRows(const FormatInfo& info, uint32_t height) {
  return info.compressed ? std::max(1u, (height + 3) / 4) : height;
}

// Clamping the shift to 31 keeps it defined for any level. Size 256 at level 3 is 32, and at level
// 9 or more it stops at 1.
uint32_t mipSize(uint32_t size, uint32_t level) { return std::max(1u, size >> std::min(level, 31u)); }

// Counts the halvings of the largest side down to 1, plus one. For 300: 150, 75, 37, 18, 9, 4, 2,
// 1 gives 9 levels; all-zero sizes give 1.
uint32_t fullMipCount(uint32_t width, uint32_t height, uint32_t depth) {
  uint32_t largest = std::max({width, height, depth, 1u});
  uint32_t count = 1;
  while (largest > 1) {
    largest >>= 1;
    ++count;
  }
  return count;
}

void decodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t pitch, uint32_t width, uint32_t height,
               uint8_t* rgba) {
  const FormatInfo* info = findFormat(format);
  // An unknown or uncompressed format returns without writing rgba.
  if (!info || !info->compressed) return;
  uint32_t blocksWide = std::max(1u, (width + 3) / 4), blocksHigh = std::max(1u, (height + 3) / 4);
  uint8_t texels[16][4];
  for (uint32_t by = 0; by < blocksHigh; ++by) {
    for (uint32_t bx = 0; bx < blocksWide; ++bx) {
      decodeBlock(format, blocks + by * pitch + bx * info->bytesPerUnit, texels);
      for (uint32_t i = 0; i < 16; ++i) {
        // Texels of edge blocks that hang past a width or height not a multiple of 4 are skipped;
        // rgba must hold width * height * 4 bytes.
        uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
        if (x < width && y < height) std::copy(texels[i], texels[i] + 4, rgba + (size_t(y) * width + x) * 4);
      }
    }
  }
}

}  // namespace qorin::gfx
