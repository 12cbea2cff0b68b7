#pragma once
// A ".tex" texture's top level decoded to 8-bit RGBA and encoded as PNG, for
// taking the character's textures out of the game's formats. Block-compressed
// levels are decoded with libsquish.
#include <cstdint>
#include <vector>

#include "platform/core/ByteView.h"

namespace qorin::exporter {

struct RgbaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
};

// False when the format is not one the viewer reads or the level is not all
// inside the file. A volume gives its first slice.
bool decodeTexture(ByteView file, RgbaImage& out);
// The PNG bytes of an image (empty when it cannot be encoded).
std::vector<uint8_t> encodePng(const RgbaImage& image);

}  // namespace qorin::exporter
