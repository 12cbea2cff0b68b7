/*
 * Decodes a texture's top level into RGBA. It checks the header's type, format and size, finds the
 * level at the surface offset and converts it according to its format. encodePng then writes that
 * image as an RGBA PNG.
 */
#include "export/TextureImage.h"

#include <algorithm>
#include <squish.h>

#include "export/PngPicture.h"
#include "platform/math/UnitByte.h"
#include "resource/HalfFloat.h"
#include "resource/TexFormat.h"

namespace qorin::exporter {

bool decodeTexture(ByteView file, RgbaImage& out) {
  out = RgbaImage{};
  if (file.size() <= tex::kHeaderSize) return false;
  const uint32_t type = file.u32(tex::kTypeAt);
  if (type != tex::kType2D && type != tex::kTypeVolume) return false;
  const tex::FormatInfo* format = tex::findFormat(file.u32(tex::kFormatAt));
  if (!format) return false;
  const uint32_t width = file.u16(tex::kWidthAt), height = file.u16(tex::kHeightAt);
  if (width == 0 || height == 0) return false;
  // The level's byte count in 64 bits, from the format's row size times its row count; the sub
  // below yields an empty view unless all of it lies in the file.
  const uint64_t bytes = uint64_t(tex::rowBytes(*format, width)) * tex::copiedRows(*format, height);
  const ByteView level = file.sub(file.u32(tex::kSurfaceOffsetAt), bytes);
  if (level.size() != bytes || bytes == 0) return false;
  out.width = width;
  out.height = height;
  // Starting at 255 leaves alpha opaque for formats that do not write it, such as the grey A8
  // case.
  out.rgba.assign(size_t(width) * height * 4, 255);
  const size_t pixels = size_t(width) * height;
  switch (format->code) {
    case tex::kFormatDXT1:
    case tex::kFormatDXT3:
    case tex::kFormatDXT5: {
      const int flags = format->code == tex::kFormatDXT1   ? squish::kDxt1
                        : format->code == tex::kFormatDXT3 ? squish::kDxt3
                                                           : squish::kDxt5;
      squish::DecompressImage(out.rgba.data(), int(width), int(height), level.data(), flags);
      break;
    }
    // For example, stored bytes (10, 20, 30, 40) become RGBA (30, 20, 10, 40).
    case tex::kFormatA8R8G8B8:  // stored B, G, R, A
      for (size_t p = 0; p < pixels; ++p) {
        out.rgba[p * 4 + 0] = level.u8(p * 4 + 2);
        out.rgba[p * 4 + 1] = level.u8(p * 4 + 1);
        out.rgba[p * 4 + 2] = level.u8(p * 4 + 0);
        out.rgba[p * 4 + 3] = level.u8(p * 4 + 3);
      }
      break;
    case tex::kFormatA8:  // one channel: shown as grey
      for (size_t p = 0; p < pixels; ++p) std::fill_n(&out.rgba[p * 4], 3, level.u8(p));
      break;
    case tex::kFormatA16B16G16R16F:  // stored R, G, B, A halves; cut to 0..1
      for (size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 4; ++c) {
          // Eight bytes per pixel, two per half.
          out.rgba[p * 4 + c] = unitToByte(halfToFloat(level.u16(p * 8 + size_t(c) * 2)));
        }
      break;
    default:
      return false;
  }
  return true;
}

std::vector<uint8_t> encodePng(const RgbaImage& image) {
  // The pixel array must match the dimensions; a zero height passes here but is refused by the
  // encoder.
  if (image.width == 0 || image.rgba.size() != size_t(image.width) * image.height * 4) return {};
  return encodePngPicture(image.rgba.data(), int(image.width), int(image.height), true);
}

}  // namespace qorin::exporter
