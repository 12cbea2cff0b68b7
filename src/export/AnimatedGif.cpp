#include "export/AnimatedGif.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace qorin::exporter {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

constexpr int kColours = 256;
// libimagequant's speed, 1 (best) to 10: 6 makes the demo's 512 x 512 frames
// a third faster than its default 4 at the same error; from 8 on it
// posterizes smooth shading (mean error 1.6 levels instead of 0.2).
constexpr int kQuantizeSpeed = 6;
// Floyd-Steinberg at full strength: the smooth shading of skin and cloth
// turns into fine grain instead of bands.
constexpr float kDitheringLevel = 1.0f;
// A colour few pixels have (a glint in the hair, a ring) gets no palette
// entry of its own and is drawn in the nearest, often far off. Pixels off by
// more than this in a channel have their colours given fixed entries (at
// most kMaxFixedColours, one for each group of colours within half of it),
// and the frame is reduced again around them; the pixels still that far off
// (libimagequant weighs the channels as the eye does, so its nearest colour
// may be far off in blue) take the palette's nearest colour in every channel.
constexpr int kOutlierError = 16;
constexpr size_t kMaxFixedColours = 64;

struct LiqDelete {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPointer = std::unique_ptr<T, LiqDelete>;

int colourError(const liq_color& colour, const uint8_t* pixel) {
  return std::max({std::abs(int(colour.r) - pixel[0]), std::abs(int(colour.g) - pixel[1]),
                   std::abs(int(colour.b) - pixel[2])});
}

struct Reduced {
  std::vector<uint8_t> indices;
  std::vector<liq_color> palette;
  int worstError = 0;
};

// The frame's pixels (RGBA, opaque) in at most 256 colours, those given
// among them; false when libimagequant fails.
bool reduceColours(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<liq_color>& fixed,
                   Reduced& out) {
  LiqPointer<liq_attr> attributes(liq_attr_create());
  if (!attributes || liq_set_max_colors(attributes.get(), kColours) != LIQ_OK ||
      liq_set_speed(attributes.get(), kQuantizeSpeed) != LIQ_OK)
    return false;
  LiqPointer<liq_image> image(liq_image_create_rgba(attributes.get(), rgba.data(), width, height, 0));
  if (!image) return false;
  for (const liq_color& colour : fixed)
    if (liq_image_add_fixed_color(image.get(), colour) != LIQ_OK) return false;
  liq_result* rawResult = nullptr;
  if (liq_image_quantize(image.get(), attributes.get(), &rawResult) != LIQ_OK) return false;
  LiqPointer<liq_result> result(rawResult);
  liq_set_dithering_level(result.get(), kDitheringLevel);
  out.indices.resize(size_t(width) * height);
  if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size()) != LIQ_OK)
    return false;
  // The palette after remapping, which libimagequant refines while it does.
  const liq_palette* palette = liq_get_palette(result.get());
  out.palette.assign(palette->entries, palette->entries + std::min<unsigned>(palette->count, kColours));
  out.worstError = 0;
  for (size_t p = 0; p < out.indices.size(); ++p)
    out.worstError = std::max(out.worstError, colourError(out.palette[out.indices[p]], &rgba[p * 4]));
  return true;
}

// The colours of the pixels drawn furthest off, worst first, one for each
// group of colours within half the outlier error.
std::vector<liq_color> outlierColours(const std::vector<uint8_t>& rgba, const Reduced& reduced) {
  std::vector<std::pair<int, size_t>> outliers;  // error, pixel
  for (size_t p = 0; p < reduced.indices.size(); ++p)
    if (const int error = colourError(reduced.palette[reduced.indices[p]], &rgba[p * 4]); error > kOutlierError)
      outliers.push_back({error, p});
  std::sort(outliers.begin(), outliers.end(), std::greater<>());
  std::vector<liq_color> fixed;
  for (const auto& [error, p] : outliers) {
    if (fixed.size() == kMaxFixedColours) break;
    const uint8_t* pixel = &rgba[p * 4];
    if (std::none_of(fixed.begin(), fixed.end(),
                     [pixel](const liq_color& c) { return colourError(c, pixel) <= kOutlierError / 2; }))
      fixed.push_back(liq_color{pixel[0], pixel[1], pixel[2], 255});
  }
  return fixed;
}

// Pixels still off by more than the outlier error take the palette colour
// nearest in every channel, when it is nearer.
void mendOutliers(const std::vector<uint8_t>& rgba, Reduced& reduced) {
  for (size_t p = 0; p < reduced.indices.size(); ++p) {
    const uint8_t* pixel = &rgba[p * 4];
    int best = reduced.indices[p];
    int bestError = colourError(reduced.palette[best], pixel);
    if (bestError <= kOutlierError) continue;
    for (size_t c = 0; c < reduced.palette.size(); ++c)
      if (const int error = colourError(reduced.palette[c], pixel); error < bestError) {
        best = int(c);
        bestError = error;
      }
    reduced.indices[p] = uint8_t(best);
  }
}

}  // namespace

int AnimatedGif::frameDelayCs(int index, double fps) {
  const auto startCs = [fps](int i) { return std::llround(100.0 * i / fps); };
  return int(std::clamp<long long>(startCs(index + 1) - startCs(index), kMinDelayCs, kMaxDelayCs));
}

bool AnimatedGif::writable(std::string& error) const {
  // A GIF's sizes are 16-bit, and a picture without pixels has nothing to
  // reduce: refused, not handed to giflib.
  if (width_ >= 1 && height_ >= 1 && width_ <= 65535 && height_ <= 65535) return true;
  error = "GIF: a picture of " + std::to_string(width_) + " x " + std::to_string(height_) + " cannot be written";
  return false;
}

bool AnimatedGif::add(const uint8_t* rgba, int delayCs, std::string& error) {
  if (!writable(error)) return false;
  const size_t pixels = size_t(width_) * size_t(height_);
  // Opaque: a GIF has no partial transparency, and alpha would only steer
  // the palette towards colours nobody sees.
  std::vector<uint8_t> opaque(rgba, rgba + pixels * 4);
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  Reduced reduced;
  if (!reduceColours(opaque, width_, height_, {}, reduced)) {
    error = "GIF: the frame's colours could not be reduced to 256";
    return false;
  }
  if (reduced.worstError > kOutlierError) {
    Reduced again;
    if (reduceColours(opaque, width_, height_, outlierColours(opaque, reduced), again) &&
        again.worstError < reduced.worstError)
      reduced = std::move(again);
    mendOutliers(opaque, reduced);
  }
  Frame frame;
  frame.indices = std::move(reduced.indices);
  frame.palette.assign(kColours * 3, 0);
  for (size_t c = 0; c < reduced.palette.size(); ++c) {
    frame.palette[c * 3] = reduced.palette[c].r;
    frame.palette[c * 3 + 1] = reduced.palette[c].g;
    frame.palette[c * 3 + 2] = reduced.palette[c].b;
  }
  frame.delayCs = delayCs == kStill ? kStill : std::clamp(delayCs, kMinDelayCs, kMaxDelayCs);
  frames_.push_back(std::move(frame));
  return true;
}

bool AnimatedGif::finish(std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (!writable(error)) return false;
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, appendBytes, &code);
  if (!gif) {
    error = std::string("GIF: ") + GifErrorString(code);
    return false;
  }
  const bool animated = frames_.size() > 1;
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width_, height_, 8, 0, nullptr) == GIF_OK;
  // The application extension that makes viewers loop the frames forever.
  const GifByteType loop[3] = {1, 0, 0};
  if (animated)
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  for (Frame& frame : frames_) {
    if (!ok) break;
    if (frame.delayCs != kStill) {
      GraphicsControlBlock control{};
      control.DisposalMode = DISPOSE_DO_NOT;
      control.UserInputFlag = false;
      control.DelayTime = frame.delayCs;
      control.TransparentColor = NO_TRANSPARENT_COLOR;
      GifByteType extension[4];
      const size_t length = EGifGCBToExtension(&control, extension);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ColorMapObject* map = GifMakeMapObject(kColours, nullptr);
    if (!map) {
      ok = false;
      break;
    }
    std::memcpy(map->Colors, frame.palette.data(), frame.palette.size());
    ok = ok && EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; ok && y < height_; ++y)
      ok = EGifPutLine(gif, frame.indices.data() + size_t(y) * width_, width_) == GIF_OK;
  }
  const int lastError = gif->Error;
  if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
  if (!ok) {
    error = std::string("GIF: ") + GifErrorString(lastError ? lastError : code);
    bytes.clear();
  }
  return ok;
}

}  // namespace qorin::exporter
