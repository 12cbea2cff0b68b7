/*
 * Writes textures and encodes 8-bit RGBA texels into the level formats the format table accepts.
 * writeTex writes the type, format, dimensions and mip count, pads to kHeaderSize and fills an
 * offset table. It then appends the given levels unchanged, without checking their sizes against
 * texLevelSize. encodeLevel dispatches to one encoder per format. encodeDXT walks 4x4 blocks,
 * clamps edge texels and writes an optional alpha part before the colour part. solidTexture calls
 * encodeLevel for each mip level, halving the size each time.
 */
#include "tools/resource/TexWriter.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "resource/HalfFloat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

namespace {

const tex::FormatInfo& formatOf(uint32_t format) {
  const tex::FormatInfo* f = tex::findFormat(format);
  // Formats unknown to findFormat throw here, so texLevelSize rejects them too.
  if (!f) throw std::invalid_argument("texture format not accepted");
  return *f;
}

uint16_t to565(int r, int g, int b) {
  // Rounds each channel to 5 or 6 bits: red 128 gives (3968 + 127) / 255 = 16 and green 128 gives
  // 8191 / 255 = 32.
  return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}
void from565(uint16_t c, int out[3]) {
  // Expands with truncation, so 5-bit 16 comes back as 4080 / 31 = 131, not the original 128.
  out[0] = ((c >> 11) & 31) * 255 / 31;
  out[1] = ((c >> 5) & 63) * 255 / 63;
  out[2] = (c & 31) * 255 / 31;
}

// The texel at (x, y), clamped to the image (blocks past the edge repeat it).
const uint8_t* texel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
  // Assumes a non-zero width and height. Example: in a 6-wide image, block 1 asks for x = 7 and
  // reads x = 5.
  x = std::min(x, width - 1);
  y = std::min(y, height - 1);
  return rgba.data() + (size_t(y) * width + x) * 4;
}

// The 8-byte colour part of a block: two 565 end points and 2-bit indices.
void colourBlock(ByteWriter& w, const uint8_t* px[16], bool fourColour) {
  // The end points take the per-channel maximum and minimum, so they need not be colours that
  // occur in the block.
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min<int>(lo[c], px[i][c]);
      hi[c] = std::max<int>(hi[c], px[i][c]);
    }
  uint16_t c0 = to565(hi[0], hi[1], hi[2]), c1 = to565(lo[0], lo[1], lo[2]);
  if (fourColour && c0 < c1) std::swap(c0, c1);
  int e0[3], e1[3];
  from565(c0, e0);
  from565(c1, e1);
  int palette[4][3];
  for (int c = 0; c < 3; ++c) {
    palette[0][c] = e0[c];
    palette[1][c] = e1[c];
    // Because each channel of c0 comes from a maximum, c0 >= c1; a block whose ends round to one
    // 565 value, such as a solid colour, gets c0 == c1 and the three-colour palette.
    if (c0 > c1) {
      palette[2][c] = (2 * e0[c] + e1[c]) / 3;
      palette[3][c] = (e0[c] + 2 * e1[c]) / 3;
    } else {
      palette[2][c] = (e0[c] + e1[c]) / 2;
      palette[3][c] = e0[c];  // never chosen: index 3 is transparent black in this mode
    }
  }
  const int choices = c0 > c1 ? 4 : 3;
  uint32_t indices = 0;
  // Each texel takes the palette entry nearest in squared RGB distance, ties going to the lower
  // index. The two-bit indices are packed with texel 0 in the lowest bits, in row-major order.
  for (int i = 0; i < 16; ++i) {
    int best = 0, bestDist = 1 << 30;
    for (int k = 0; k < choices; ++k) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += (palette[k][c] - px[i][c]) * (palette[k][c] - px[i][c]);
      if (d < bestDist) {
        bestDist = d;
        best = k;
      }
    }
    indices |= uint32_t(best) << (2 * i);
  }
  w.u16(c0);
  w.u16(c1);
  w.u32(indices);
}

void dxt5Alpha(ByteWriter& w, const uint8_t* px[16]) {
  int lo = 255, hi = 0;
  for (int i = 0; i < 16; ++i) {
    lo = std::min<int>(lo, px[i][3]);
    hi = std::max<int>(hi, px[i][3]);
  }
  // a0 > a1: eight interpolated values.
  int a0 = hi, a1 = lo;
  int palette[8];
  palette[0] = a0;
  palette[1] = a1;
  // Entries 2 to 7 step from a0 to a1 in sevenths: a0 = 255 and a1 = 0 give 218, 182, 145, 109, 72
  // and 36.
  for (int k = 1; k < 7; ++k) palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0, bestDist = 1 << 30;
    for (int k = 0; k < 8; ++k) {
      int d = std::abs(palette[k] - px[i][3]);
      if (d < bestDist) {
        bestDist = d;
        best = k;
      }
    }
    bits |= uint64_t(best) << (3 * i);
  }
  w.u8(static_cast<uint8_t>(a0));
  w.u8(static_cast<uint8_t>(a1));
  // Sixteen 3-bit indices make 48 bits, written as six bytes, lowest first.
  for (int i = 0; i < 6; ++i) w.u8(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

size_t texLevelSize(uint32_t format, uint32_t width, uint32_t height, uint32_t depth) {
  const auto& f = formatOf(format);
  return size_t(tex::rowBytes(f, width)) * tex::copiedRows(f, height) * depth;
}

std::vector<uint8_t> writeTex(const TexImage& image) {
  ByteWriter w;
  w.u32(image.type);
  w.u32(image.format);
  w.u16(image.width);
  w.u16(image.height);
  w.u16(image.depth);
  w.u16(image.mipCountOverride ? image.mipCountOverride : static_cast<uint16_t>(image.levels.size()));
  w.zeros(tex::kHeaderSize - w.size());
  // Checked before patching so that every offset lands inside the header's offset table.
  if (image.levels.size() > tex::kMaxLevelOffsets) throw std::invalid_argument("too many mip levels");
  // Offsets count from the start of the file: level 0 sits at kHeaderSize and each next level
  // follows the previous one's actual byte count.
  uint32_t at = tex::kHeaderSize;
  for (size_t i = 0; i < image.levels.size(); ++i) {
    w.patch<uint32_t>(tex::kSurfaceOffsetAt + 4 * i, at);
    at += static_cast<uint32_t>(image.levels[i].size());
  }
  for (const auto& level : image.levels) w.raw(level);
  return w.bytes;
}

std::vector<uint8_t> encodeA8R8G8B8(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  out.reserve(size_t(width) * height * 4);
  // rgba must hold width * height texels.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    out.insert(out.end(), {p[2], p[1], p[0], p[3]});
  }
  return out;
}

std::vector<uint8_t> encodeA8(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size_t(width) * height; ++i) out.push_back(rgba[i * 4 + 3]);
  return out;
}

std::vector<uint8_t> encodeA16B16G16R16F(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  ByteWriter w;
  for (size_t i = 0; i < size_t(width) * height; ++i)
    for (int c = 0; c < 4; ++c) w.u16(floatToHalf(rgba[i * 4 + c] / 255.0f));
  return w.bytes;
}

std::vector<uint8_t> encodeDXT(uint32_t format, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  ByteWriter w;
  // Block counts round up: a 5x3 image has 2x1 blocks.
  for (uint32_t by = 0; by < (height + 3) / 4; ++by)
    for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
      const uint8_t* px[16];
      // Texel i of a block lies at column i % 4 and row i / 4.
      for (int i = 0; i < 16; ++i) px[i] = texel(rgba, width, height, bx * 4 + i % 4, by * 4 + i / 4);
      if (format == tex::kFormatDXT3) {
        uint64_t alpha = 0;
        // DXT3 keeps only the top 4 bits of each alpha, 4 bits per texel, with texel 0 lowest.
        for (int i = 0; i < 16; ++i) alpha |= uint64_t(px[i][3] >> 4) << (4 * i);
        w.put(alpha);
      } else if (format == tex::kFormatDXT5) {
        dxt5Alpha(w, px);
      }
      // DXT1 gets the colour part alone and is the only format allowed the three-colour mode.
      colourBlock(w, px, format != tex::kFormatDXT1);
    }
  return w.bytes;
}

std::vector<uint8_t> encodeLevel(uint32_t format, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  switch (format) {
    case tex::kFormatA8: return encodeA8(rgba, width, height);
    case tex::kFormatA8R8G8B8: return encodeA8R8G8B8(rgba, width, height);
    case tex::kFormatA16B16G16R16F: return encodeA16B16G16R16F(rgba, width, height);
    case tex::kFormatDXT1:
    case tex::kFormatDXT3:
    case tex::kFormatDXT5: return encodeDXT(format, rgba, width, height);
  }
  throw std::invalid_argument("texture format not accepted");
}

TexImage solidTexture(uint32_t format, uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                      bool mips) {
  TexImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  uint32_t w = width, h = height;
  for (;;) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < size_t(w) * h; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    image.levels.push_back(encodeLevel(format, rgba, w, h));
    // Stops after level 0 when mips is false, at 1x1, or once the offset table is full so writeTex
    // does not throw. Halving floors at 1: 8x2 gives 4x1, 2x1 and 1x1, four levels in all.
    if (!mips || (w == 1 && h == 1) || image.levels.size() == tex::kMaxLevelOffsets) break;
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  return image;
}

}  // namespace qorin::tools
