/*
 * Floods outward from the drawn texels, breadth first over the eight neighbours of each texel.
 * ring records the pass that set each texel, so a ring reads only texels settled in earlier
 * passes, and queued keeps a texel from entering two rings. After reach rings, texels still unset
 * take the rounded mean drawn colour, and every alpha becomes 255.
 */
#include "export/BakedPicture.h"

#include <array>

namespace qorin::exporter {

RgbaImage bakedPicture(const BakedTexture& baked, int reach) {
  RgbaImage image;
  const uint32_t width = baked.width, height = baked.height;
  const size_t texels = size_t(width) * height;
  // Sizes that do not match give an image of width 0.
  if (width == 0 || height == 0 || baked.rgba.size() != texels * 4 || baked.drawn.size() != texels) return image;
  image.width = width;
  image.height = height;
  image.rgba = baked.rgba;

  // ring[t]: 1 for a drawn texel, k + 1 for one filled in ring k, 0 unfilled.
  std::vector<uint8_t> ring(texels, 0);
  std::array<uint64_t, 3> sum{};
  uint64_t drawn = 0;
  for (size_t t = 0; t < texels; ++t) {
    if (!baked.drawn[t]) continue;
    ring[t] = 1;
    for (int c = 0; c < 3; ++c) sum[c] += baked.rgba[t * 4 + c];
    ++drawn;
  }
  auto neighbours = [&](size_t t, auto&& visit) {
    const uint32_t x = uint32_t(t % width), y = uint32_t(t / width);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (dx < 0 && x == 0) || (dy < 0 && y == 0) || (dx > 0 && x + 1 == width) ||
            (dy > 0 && y + 1 == height))
          continue;
        visit(size_t(y + dy) * width + (x + dx));
      }
  };

  // The first ring: undrawn texels beside a drawn one.
  std::vector<size_t> frontier;
  std::vector<uint8_t> queued(texels, 0);
  for (size_t t = 0; t < texels; ++t) {
    if (!ring[t]) continue;
    neighbours(t, [&](size_t n) {
      if (!ring[n] && !queued[n]) {
        queued[n] = 1;
        frontier.push_back(n);
      }
    });
  }
  // Stops early once no undrawn texel is left next to a filled one.
  for (int k = 1; k <= reach && !frontier.empty(); ++k) {
    // Each texel of the ring averages its neighbours of earlier rings only,
    // so the result does not depend on the order of the ring.
    for (size_t t : frontier) {
      std::array<uint32_t, 3> total{};
      uint32_t count = 0;
      neighbours(t, [&](size_t n) {
        if (ring[n] == 0 || ring[n] > k) return;
        for (int c = 0; c < 3; ++c) total[c] += image.rgba[n * 4 + c];
        ++count;
      });
      // count is at least 1: each ring texel was queued from a neighbour already filled. With
      // neighbours 10, 20 and 31 it is (61 + 1) / 3 = 20.
      for (int c = 0; c < 3; ++c) image.rgba[t * 4 + c] = uint8_t((total[c] + count / 2) / count);
    }
    for (size_t t : frontier) ring[t] = uint8_t(k + 1);
    std::vector<size_t> next;
    for (size_t t : frontier)
      neighbours(t, [&](size_t n) {
        if (!ring[n] && !queued[n]) {
          queued[n] = 1;
          next.push_back(n);
        }
      });
    frontier = std::move(next);
  }

  std::array<uint8_t, 3> mean{};
  // With no drawn texel there is no ring either, so the whole picture becomes opaque black.
  for (int c = 0; c < 3; ++c) mean[c] = drawn ? uint8_t((sum[c] + drawn / 2) / drawn) : 0;
  for (size_t t = 0; t < texels; ++t) {
    if (!ring[t])
      for (int c = 0; c < 3; ++c) image.rgba[t * 4 + c] = mean[c];
    image.rgba[t * 4 + 3] = 255;
  }
  return image;
}

}  // namespace qorin::exporter
