#include "export/AnimatedGif.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace qorin::exporter {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

constexpr int kColours = 256;
// Floyd-Steinberg at full strength: the smooth shading of skin and cloth
// turns into fine grain instead of bands and specks.
constexpr float kDitheringLevel = 1.0f;

struct LiqDelete {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPointer = std::unique_ptr<T, LiqDelete>;

}  // namespace

int AnimatedGif::frameDelayCs(int index, double fps) {
  const auto startCs = [fps](int i) { return std::llround(100.0 * i / fps); };
  return int(std::clamp<long long>(startCs(index + 1) - startCs(index), kMinDelayCs, kMaxDelayCs));
}

bool AnimatedGif::add(const uint8_t* rgba, int delayCs, std::string& error) {
  const size_t pixels = size_t(width_) * height_;
  // Opaque: a GIF has no partial transparency, and alpha would only steer
  // the palette towards colours nobody sees.
  std::vector<uint8_t> opaque(rgba, rgba + pixels * 4);
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  Frame frame;
  frame.indices.resize(pixels);
  LiqPointer<liq_attr> attributes(liq_attr_create());
  LiqPointer<liq_image> image(attributes ? liq_image_create_rgba(attributes.get(), opaque.data(), width_, height_, 0)
                                         : nullptr);
  liq_result* rawResult = nullptr;
  if (!image || liq_set_max_colors(attributes.get(), kColours) != LIQ_OK ||
      liq_image_quantize(image.get(), attributes.get(), &rawResult) != LIQ_OK) {
    error = "GIF: the frame's colours could not be reduced to 256";
    return false;
  }
  LiqPointer<liq_result> result(rawResult);
  liq_set_dithering_level(result.get(), kDitheringLevel);
  if (liq_write_remapped_image(result.get(), image.get(), frame.indices.data(), frame.indices.size()) != LIQ_OK) {
    error = "GIF: the frame's colours could not be reduced to 256";
    return false;
  }
  // The palette after remapping, which libimagequant refines while it does.
  const liq_palette* palette = liq_get_palette(result.get());
  frame.palette.assign(kColours * 3, 0);
  for (unsigned c = 0; c < std::min<unsigned>(palette->count, kColours); ++c) {
    frame.palette[c * 3] = palette->entries[c].r;
    frame.palette[c * 3 + 1] = palette->entries[c].g;
    frame.palette[c * 3 + 2] = palette->entries[c].b;
  }
  frame.delayCs = delayCs == kStill ? kStill : std::clamp(delayCs, kMinDelayCs, kMaxDelayCs);
  frames_.push_back(std::move(frame));
  return true;
}

bool AnimatedGif::finish(std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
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
