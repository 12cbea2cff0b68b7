/*
 * Reads a float RGBA image. at returns one texel, or a zero vector outside the image; argb packs a
 * texel into a D3DCOLOR; toRGBA8 turns each channel into a byte.
 */
#include <algorithm>
#include <cmath>

#include "platform/gfx/Device.h"
#include "platform/math/UnitByte.h"

namespace qorin::gfx {


Vector4 PixelImage::at(uint32_t x, uint32_t y) const {
  if (x >= width || y >= height) return {};
  const float* p = rgba.data() + (size_t(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

D3DCOLOR PixelImage::argb(uint32_t x, uint32_t y) const {
  Vector4 v = at(x, y);
  // D3DCOLOR_ARGB takes alpha first, so w goes first.
  return D3DCOLOR_ARGB(unitToByte(v.w), unitToByte(v.x), unitToByte(v.y), unitToByte(v.z));
}

std::vector<uint8_t> PixelImage::toRGBA8() const {
  std::vector<uint8_t> bytes(rgba.size());
  std::transform(rgba.begin(), rgba.end(), bytes.begin(), unitToByte);
  return bytes;
}

}  // namespace qorin::gfx
