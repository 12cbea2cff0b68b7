/*
 * Encodes RGBA as an RGB PNG with libpng, collecting the stream in a vector through a custom write
 * function. Each row is repacked from four bytes per pixel to three in one reused row buffer
 * before it is written.
 */
#include "export/QuickPng.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace qorin::exporter {
namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Nothing is buffered outside the vector, so a flush has nothing to do.
void noFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> encodeQuickPng(const uint8_t* rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  // PNG stores width and height as 31-bit values, so larger sizes are refused before libpng is set
  // up.
  if (!rgba || width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // libpng reports its errors by longjmp: nothing with a destructor is made
  // between here and the end but the output, which outlives the jump.
  std::vector<uint8_t> row(size_t(width) * 3);
  // A libpng error jumps back here with setjmp returning nonzero: the structs are freed and the
  // partial stream is discarded.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, append, noFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = rgba + size_t(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      row[size_t(x) * 3 + 0] = from[size_t(x) * 4 + 0];
      row[size_t(x) * 3 + 1] = from[size_t(x) * 4 + 1];
      row[size_t(x) * 3 + 2] = from[size_t(x) * 4 + 2];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace qorin::exporter
