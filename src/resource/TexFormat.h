#pragma once
// The ".tex" texture file: an 80-byte header, then the texels of each mip
// level. The reader and the writer under tools/ share these numbers.
#include <cstdint>

namespace qorin::tex {

constexpr uint32_t kHeaderSize = 80;
constexpr uint32_t kType2D = 0x00800000;
constexpr uint32_t kTypeVolume = 0x01000000;

// Header field offsets.
constexpr uint32_t kTypeAt = 0x00;
constexpr uint32_t kFormatAt = 0x04;
constexpr uint32_t kWidthAt = 0x08;
constexpr uint32_t kHeightAt = 0x0A;
constexpr uint32_t kDepthAt = 0x0C;
constexpr uint32_t kMipCountAt = 0x0E;
constexpr uint32_t kSurfaceOffsetAt = 0x1C;  // then up to 12 further level offsets
constexpr uint32_t kMaxLevelOffsets = 13;

// Direct3D 9 format numbers of the accepted formats.
constexpr uint32_t kD3DFormatA8 = 28;
constexpr uint32_t kD3DFormatA8R8G8B8 = 21;
constexpr uint32_t kD3DFormatA16B16G16R16F = 113;
constexpr uint32_t kD3DFormatDXT1 = 0x31545844;  // 'DXT1'
constexpr uint32_t kD3DFormatDXT3 = 0x33545844;  // 'DXT3'
constexpr uint32_t kD3DFormatDXT5 = 0x35545844;  // 'DXT5'

struct FormatInfo {
  uint32_t code;          // the file's format code
  uint32_t d3dFormat;     // Direct3D 9 format number
  uint32_t bitsPerColumn; // bits one texel column adds to a copied row
  uint32_t rowsPerCopy;   // texel rows one copied row covers (4 for 4x4 blocks)
  uint32_t blockBytes;    // bytes of one 4x4 block; 0 for plain formats
};

inline constexpr FormatInfo kFormats[] = {
    {0x1131, kD3DFormatA8, 8, 1, 0},
    {0x1450, kD3DFormatA8R8G8B8, 32, 1, 0},
    {0x2460, kD3DFormatA16B16G16R16F, 64, 1, 0},
    {0x3420, kD3DFormatDXT1, 16, 4, 8},
    {0x3430, kD3DFormatDXT3, 32, 4, 16},
    {0x3431, kD3DFormatDXT5, 32, 4, 16},
};

constexpr uint32_t kFormatA8 = 0x1131;
constexpr uint32_t kFormatA8R8G8B8 = 0x1450;
constexpr uint32_t kFormatA16B16G16R16F = 0x2460;
constexpr uint32_t kFormatDXT1 = 0x3420;
constexpr uint32_t kFormatDXT3 = 0x3430;
constexpr uint32_t kFormatDXT5 = 0x3431;

inline const FormatInfo* findFormat(uint32_t code) {
  for (const auto& f : kFormats)
    if (f.code == code) return &f;
  return nullptr;
}

// Bytes of one copied row. A block format's row is a row of whole 4x4 blocks,
// so a width that is not a multiple of 4 still copies its last, partly used block.
inline uint32_t rowBytes(const FormatInfo& f, uint32_t width) {
  if (f.blockBytes) return (width + 3) / 4 * f.blockBytes;
  return (width * f.bitsPerColumn + 7) / 8;
}

// Number of copied rows for a surface of this height.
inline uint32_t copiedRows(const FormatInfo& f, uint32_t height) { return (height + f.rowsPerCopy - 1) / f.rowsPerCopy; }

}  // namespace qorin::tex
