#pragma once
// Faults a user sees in a picture of a character, found in its pixels. The
// demo draws its keyed build for this: every surface's inside in one key
// colour (seen only through the surface) and every part under another
// layer in another (never to be seen).
// - pieces: the silhouette falls apart (a foot floating off its shin);
// - inside pixels: a surface seen through to the background (a slit at a
//   joint, a one-pixel speck where surfaces fail to meet): an inside in the
//   keyed picture where the plain picture shows the background (so not where
//   the fold of a bent joint only shows the joint behind it);
// - white pixels: nothing the demo draws is lit to pure white;
// - key pixels: a part under another layer comes through it.
#include <string>
#include <vector>

#include "render/RenderDevice.h"

namespace qorin::test {

struct PictureFaults {
  int pieces = 0;  // 8-connected groups of 32 pixels or more other than the background
  int insidePixels = 0;
  int whitePixels = 0;
  int keyPixels = 0;
  std::string where;  // the first of each fault found, for the message
};

// Which pixels of a picture show the background.
std::vector<bool> backgroundOf(const gfx::PixelImage& plain, const Vector4& background);
// The faults of the keyed picture; `plainBackground` is backgroundOf the
// plain picture of the same frame.
PictureFaults findPictureFaults(const gfx::PixelImage& keyed, const Vector4& background,
                                const std::vector<bool>& plainBackground);

}  // namespace qorin::test
