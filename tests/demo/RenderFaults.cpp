/*
 * Finds faults in a rendered character picture by sorting each pixel into background, pure white,
 * a covered key colour, an inside key colour or character, then counting the picture's connected
 * pieces and the pixels of each fault kind. backgroundOf marks where a plain render shows the
 * background, and findPictureFaults takes that mask to count inside-key pixels only where the
 * plain picture shows background. Each fault kind also keeps the position of its first pixel for
 * the message in `where`.
 */
#include "RenderFaults.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorin::test {
namespace {

// Groups smaller than this are not counted as pieces.
constexpr int kLeastPiece = 32;  // pixels

enum Kind : uint8_t { kCharacter, kBackground, kWhite, kCoveredKey, kInsideKey };

// Inclusive per-channel test on red, green and blue; alpha is ignored.
bool near(const Vector4& a, const Vector4& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The keys are pure magenta and pure blue; lit, they keep their hue: no
// green, and red either equal to blue or none.
Kind classify(const Vector4& p, const Vector4& background) {
  if (near(p, background, 0.03f)) return kBackground;
  // Near-saturated white in all three channels.
  if (p.x >= 0.985f && p.y >= 0.985f && p.z >= 0.985f) return kWhite;
  const float redBlue = std::min(p.x, p.z);
  // Example: (0.5, 0.05, 0.45) is a covered key, because min(red, blue) = 0.45 is over 0.06, green
  // 0.05 is under 0.2 × 0.45 = 0.09, and |0.5 − 0.45| = 0.05 is under 0.35 × 0.5 = 0.175. This
  // test runs before the blue one, so magenta-like pixels are never taken as inside key.
  if (redBlue > 0.06f && p.y < 0.2f * redBlue && std::fabs(p.x - p.z) < 0.35f * std::max(p.x, p.z)) return kCoveredKey;
  // Blue over 0.06 with red and green each under 15% of it, e.g. (0.05, 0.05, 0.6).
  if (p.z > 0.06f && p.x < 0.15f * p.z && p.y < 0.15f * p.z) return kInsideKey;
  return kCharacter;
}

std::string at(uint32_t x, uint32_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The number of 8-connected groups of at least `least` pixels for which
// `member` holds; the groups the picture's edge cuts count as one (a
// character cut by the edge is still one).
template <typename Member>
int groups(uint32_t w, uint32_t h, Member member, int least) {
  // Set once the first large group touching the edge has been counted.
  bool edgeCounted = false;
  std::vector<bool> seen(size_t(w) * h, false);
  int count = 0;
  std::vector<uint32_t> stack;
  // Each member pixel not yet seen starts a new group. The group is filled from an explicit stack
  // rather than by recursion.
  for (uint32_t start = 0; start < w * h; ++start) {
    if (seen[start] || !member(start)) continue;
    // A pixel is marked when it is pushed, not when it is popped, so no pixel is pushed twice.
    seen[start] = true;
    stack.push_back(start);
    int size = 0;
    bool atEdge = false;
    while (!stack.empty()) {
      ++size;
      const uint32_t i = stack.back();
      stack.pop_back();
      const int x = int(i % w), y = int(i / w);
      atEdge = atEdge || x == 0 || y == 0 || x == int(w) - 1 || y == int(h) - 1;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= int(w) || ny >= int(h)) continue;
          const uint32_t n = uint32_t(ny) * w + uint32_t(nx);
          if (seen[n] || !member(n)) continue;
          seen[n] = true;
          stack.push_back(n);
        }
    }
    if (size < least) continue;
    // Groups under `least` were skipped above, so only the first large edge group sets the flag.
    // After it, any further large group at the edge is dropped: two large pieces both cut by the
    // edge count as 1.
    if (atEdge && edgeCounted) continue;
    edgeCounted = edgeCounted || atEdge;
    ++count;
  }
  return count;
}

}  // namespace

std::vector<bool> backgroundOf(const gfx::PixelImage& plain, const Vector4& background) {
  std::vector<bool> out(size_t(plain.width) * plain.height);
  for (uint32_t y = 0; y < plain.height; ++y)
    for (uint32_t x = 0; x < plain.width; ++x) out[size_t(y) * plain.width + x] = near(plain.at(x, y), background, 0.03f);
  return out;
}

PictureFaults findPictureFaults(const gfx::PixelImage& image, const Vector4& background,
                                const std::vector<bool>& plainBackground) {
  PictureFaults faults;
  // A mask of another size gives no pixel counts, with pieces set to −1 as the sign.
  if (plainBackground.size() != size_t(image.width) * image.height) {
    faults.where = "the plain picture differs in size";
    faults.pieces = -1;
    return faults;
  }
  const uint32_t w = image.width, h = image.height;
  std::vector<Kind> kind(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) kind[size_t(y) * w + x] = classify(image.at(x, y), background);
  // A few pixels of a part seen between two others are no piece of their own.
  faults.pieces = groups(w, h, [&](uint32_t i) { return kind[i] != kBackground; }, kLeastPiece);

  std::string first[3];
  // Increments the counter and notes the place only for its first pixel, e.g. "pure white at (12,
  // 40)".
  auto count = [&](int& counter, std::string& where, const char* what, uint32_t i) {
    if (counter++ == 0) where = std::string(what) + " at " + at(i % w, i / w);
  };
  for (uint32_t i = 0; i < w * h; ++i) {
    // Inside key only counts where the plain picture shows background at that pixel.
    if (kind[i] == kInsideKey && plainBackground[i]) count(faults.insidePixels, first[0], "inside", i);
    if (kind[i] == kWhite) count(faults.whitePixels, first[1], "pure white", i);
    if (kind[i] == kCoveredKey) count(faults.keyPixels, first[2], "covered part", i);
  }
  // Joined with "; " in the order inside, pure white, covered part, after any size message already
  // in `where`.
  for (const std::string& s : first)
    if (!s.empty()) faults.where += (faults.where.empty() ? "" : "; ") + s;
  return faults;
}

}  // namespace qorin::test
