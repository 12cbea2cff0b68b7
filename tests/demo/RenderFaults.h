#pragma once
// Faults a user sees in a picture of a character, found in its pixels. The
// demo draws its keyed build for this: every surface's inside in one key
// colour (seen only through the surface) and every part under another
// layer in another (never to be seen).
// - pieces: the silhouette falls apart (a foot floating off its shin);
// - inside pixels: a surface seen through (a slit at a joint, a one-pixel
//   speck where surfaces fail to meet, a fold of a bent joint);
// - white pixels: nothing the demo draws is lit to pure white;
// - key pixels: a part under another layer comes through it.
#include <string>

#include "render/RenderDevice.h"

namespace qorin::test {

struct PictureFaults {
  int pieces = 0;  // 8-connected groups of pixels other than the background
  int insidePixels = 0;
  int whitePixels = 0;
  int keyPixels = 0;
  std::string where;  // the first of each fault found, for the message
};

PictureFaults findPictureFaults(const gfx::PixelImage& image, const Vector4& background);

}  // namespace qorin::test
