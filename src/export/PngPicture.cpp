/*
 * Encodes an RGBA picture as PNG in memory through stb's callback writer, first packing a
 * three-byte RGB copy when alpha is to be dropped.
 */
#include "export/PngPicture.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace qorin::exporter {

std::vector<uint8_t> encodePngPicture(const uint8_t* rgba, int width, int height, bool withAlpha) {
  std::vector<uint8_t> png;
  if (width <= 0 || height <= 0) return png;
  // stb hands the encoded stream over in pieces, and each is appended to the vector passed as
  // context.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  const size_t pixels = size_t(width) * size_t(height);
  bool encoded = false;
  if (withAlpha) {
    encoded = stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4) != 0;
  } else {
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) std::copy_n(rgba + i * 4, 3, rgb.data() + i * 3);
    encoded = stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) != 0;
  }
  // On failure, any bytes already appended are dropped, so an empty vector is the only failure
  // result.
  if (!encoded) png.clear();
  return png;
}

}  // namespace qorin::exporter
