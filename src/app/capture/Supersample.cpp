/*
 * Chooses the back buffer size from the picture's size, an optional supersample factor and whether
 * a small buffer is the default.
 */
#include "app/capture/Supersample.h"

#include "render/RenderDevice.h"

namespace qorin::app {

namespace {

constexpr int64_t kMaxBackBufferSide = 8192;

}  // namespace

bool chooseBackBuffer(int width, int height, std::optional<int> factor, bool smallByDefault, BackBufferSize& size,
                      std::string& error) {
  const int64_t full = kDefaultBackBufferSize;
  if (factor) {
    if (*factor < 1 || *factor > kMaxSupersample) {
      error = "--supersample needs 1 to " + std::to_string(kMaxSupersample);
      return false;
    }
    // The products are taken in 64 bits so a large side times the factor cannot overflow int
    // before the check. Example: 600 wide at factor 16 is 9600, which fails.
    if (int64_t(width) * *factor > kMaxBackBufferSide || int64_t(height) * *factor > kMaxBackBufferSide) {
      error = "--supersample " + std::to_string(*factor) + " times the size is more than 8192 a side";
      return false;
    }
    size = {uint32_t(width * *factor), uint32_t(height * *factor)};
    return true;
  }
  // Example: 400 x 300 at the default factor 2 is 800 x 600, which is used with smallByDefault
  // when both sides fit in the full buffer.
  const int64_t w = int64_t(width) * kDefaultSupersample, h = int64_t(height) * kDefaultSupersample;
  if (smallByDefault && w <= full && h <= full)
    size = {uint32_t(w), uint32_t(h)};
  else
    size = {uint32_t(full), uint32_t(full)};
  return true;
}

}  // namespace qorin::app
