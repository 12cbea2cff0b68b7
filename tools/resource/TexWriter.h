#pragma once
// Writes ".tex" textures: 2D or volume, any accepted format, any number of
// mip levels, with simple DXT1/3/5 encoders for block-compressed levels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource/TexFormat.h"

namespace qorin::tools {

struct TexImage {
  uint32_t type = tex::kType2D;
  uint32_t format = tex::kFormatA8R8G8B8;
  uint16_t width = 0, height = 0, depth = 1;
  // Level 0 first; each level's bytes are written one after another and the
  // header lists their offsets (and their number as the mip count).
  std::vector<std::vector<uint8_t>> levels;
  // When non-zero, written as the mip count instead of the number of levels.
  uint16_t mipCountOverride = 0;
};

std::vector<uint8_t> writeTex(const TexImage& image);

// Bytes of one level as the reader copies it (rows of whole blocks for DXT).
size_t texLevelSize(uint32_t format, uint32_t width, uint32_t height, uint32_t depth = 1);

// Encoders from 8-bit RGBA texels (r, g, b, a per texel, rows top down).
// A8R8G8B8 stores each texel as B, G, R, A bytes.
std::vector<uint8_t> encodeA8R8G8B8(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
std::vector<uint8_t> encodeA8(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
std::vector<uint8_t> encodeA16B16G16R16F(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
// Per 4x4 block: the block's lowest and highest colour as the two end points.
std::vector<uint8_t> encodeDXT(uint32_t format, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
// Any accepted format from RGBA.
std::vector<uint8_t> encodeLevel(uint32_t format, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);

// A solid-colour 2D texture with a full mip chain.
TexImage solidTexture(uint32_t format, uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                      bool mips = true);

}  // namespace qorin::tools
