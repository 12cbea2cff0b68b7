#pragma once
// A material's baked texture made into the picture a glTF client samples.
// Only the texels the material's triangles cover were drawn; a client's
// bilinear filter and its smaller mip levels also read the texels around
// them, so those take the colour of the nearest drawn texels, ring by ring
// out to `reach` texels, and every texel further out the mean drawn colour.
// Every texel is opaque: the viewer draws the colour phase without blending.
#include <cstdint>

#include "export/TextureImage.h"
#include "render/TextureSpaceBake.h"

namespace qorin::exporter {

// How far the drawn colours are carried into the undrawn texels around them.
constexpr int kBakeReach = 8;

RgbaImage bakedPicture(const BakedTexture& baked, int reach = kBakeReach);

}  // namespace qorin::exporter
