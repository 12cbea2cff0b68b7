/*
 * Builds the pieces of Save picture. pictureFileName picks an unused timestamped path, cropPixels
 * cuts the view out of a window read-back, applyCoverage optionally fills its alpha, and
 * writePicture encodes PNG and writes it atomically.
 */
#include "app/shell/PictureFile.h"

#include <algorithm>
#include <filesystem>

#include "export/PngPicture.h"
#include "platform/core/AtomicFile.h"

namespace qorin::app {

std::string pictureFileName(const std::string& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // An empty folder means the current directory.
  std::filesystem::path base = std::filesystem::path(folder.empty() ? "." : folder);
  std::string name = std::string("qorinview-") + stamp;
  std::error_code ec;
  std::filesystem::path path = base / (name + ".png");
  // When the name is taken, "-2", "-3" and so on are tried in turn. An error from exists counts as
  // not existing, so the loop stops there.
  for (int n = 2; std::filesystem::exists(path, ec); ++n) path = base / (name + "-" + std::to_string(n) + ".png");
  return path.string();
}

WindowPixels cropPixels(const WindowPixels& window, int x, int top, int width, int height) {
  WindowPixels out;
  // The right and bottom edges are clamped no lower than the left and top ones, so width or height
  // comes out 0 and never negative. Example: for a 100-wide window with x 90 and width 20, the
  // crop keeps columns 90 to 99, 10 wide.
  const int x0 = std::clamp(x, 0, window.width), y0 = std::clamp(top, 0, window.height);
  const int x1 = std::clamp(x + width, x0, window.width), y1 = std::clamp(top + height, y0, window.height);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(window.rgba.data() + ((static_cast<size_t>(y0 + y) * window.width) + x0) * 4,
                static_cast<size_t>(out.width) * 4, out.rgba.data() + static_cast<size_t>(y) * out.width * 4);
  return out;
}

bool writePicture(const std::string& path, const WindowPixels& pixels, bool keepAlpha) {
  // Empty pixels fail before encoding; an empty encoding fails too.
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  const std::vector<uint8_t> png =
      exporter::encodePngPicture(pixels.rgba.data(), pixels.width, pixels.height, keepAlpha);
  std::string error;
  return !png.empty() && writeFileAtomically(path, png, error);
}

void applyCoverage(WindowPixels& view, const std::vector<uint8_t>& coverage, int coverageWidth, int coverageHeight) {
  if (coverageWidth <= 0 || coverageHeight <= 0 || coverage.size() != size_t(coverageWidth) * size_t(coverageHeight))
    return;
  for (int y = 0; y < view.height; ++y) {
    // The pixel of the back buffer under the centre of this view pixel.
    const int sy = std::min(coverageHeight - 1, int((y + 0.5) * coverageHeight / view.height));
    for (int x = 0; x < view.width; ++x) {
      // Nearest sampling at pixel centres. With coverage 200 wide over a view 100 wide, x 0 reads
      // column 1 and x 99 reads column 199; the min keeps rounding inside the buffer.
      const int sx = std::min(coverageWidth - 1, int((x + 0.5) * coverageWidth / view.width));
      // Only byte 3, the alpha, of each RGBA pixel is written.
      view.rgba[(size_t(y) * view.width + x) * 4 + 3] = coverage[size_t(sy) * coverageWidth + sx];
    }
  }
}

}  // namespace qorin::app
