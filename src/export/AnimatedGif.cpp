/*
 * Collects frames as palettes and index planes, then writes them with giflib's encoder into a byte
 * vector. add reduces each RGBA frame with GifQuantizeBuffer and keeps its indices, a 256-entry
 * palette and its delay. finish opens an encoder whose output callback appends to the caller's
 * vector. It writes the screen, the looping extension and, for each frame, a graphics control
 * block, a local colour map and the rows. On any failure finish clears the bytes and reports
 * giflib's error.
 */
#include "export/AnimatedGif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorin::exporter {

namespace {

// giflib's output callback: UserData is the vector given to EGifOpen, and returning length reports
// every byte as written.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

constexpr int kColours = 256;

}  // namespace

int AnimatedGif::frameDelayCs(int index, double fps) {
  // At 30 fps the starts round to 0, 3, 7, 10, giving delays 3, 4, 3 that add up to exactly 10
  // hundredths for three frames; above 100 fps two starts can round alike, hence the minimum of 1.
  const auto startCs = [fps](int i) { return std::llround(100.0 * i / fps); };
  return int(std::max<long long>(1, startCs(index + 1) - startCs(index)));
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
  // rgba must hold width_ * height_ * 4 bytes; only the first three bytes of each pixel are read.
  const size_t pixels = size_t(width_) * size_t(height_);
  std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    red[i] = rgba[i * 4];
    green[i] = rgba[i * 4 + 1];
    blue[i] = rgba[i * 4 + 2];
  }
  Frame frame;
  frame.indices.resize(pixels);
  std::vector<GifColorType> colours(kColours);
  // colourCount goes in as the most colours allowed and may come back smaller.
  int colourCount = kColours;
  if (GifQuantizeBuffer(unsigned(width_), unsigned(height_), &colourCount, red.data(), green.data(), blue.data(),
                        frame.indices.data(), colours.data()) != GIF_OK) {
    error = "GIF: the frame's colours could not be reduced to 256";
    return false;
  }
  // Padded with black to 256 entries, so every frame's map below has 256 colours.
  frame.palette.assign(kColours * 3, 0);
  for (int c = 0; c < std::min(colourCount, kColours); ++c) {
    frame.palette[c * 3] = colours[c].Red;
    frame.palette[c * 3 + 1] = colours[c].Green;
    frame.palette[c * 3 + 2] = colours[c].Blue;
  }
  frame.delayCs = std::max(1, delayCs);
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
  EGifSetGifVersion(gif, true);
  // No global colour map: each frame carries its own local map, and 8 is the colour resolution.
  bool ok = EGifPutScreenDesc(gif, width_, height_, 8, 0, nullptr) == GIF_OK;
  // The application extension that makes viewers loop the frames forever.
  const GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  for (Frame& frame : frames_) {
    if (!ok) break;
    GraphicsControlBlock control{};
    // Every frame covers the whole screen, so what the previous one leaves behind is never seen.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ColorMapObject* map = GifMakeMapObject(kColours, nullptr);
    if (!map) {
      ok = false;
      break;
    }
    // The 768 palette bytes fill 256 GifColorType entries of three bytes each, red, green, blue.
    std::memcpy(map->Colors, frame.palette.data(), frame.palette.size());
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; ok && y < height_; ++y)
      ok = EGifPutLine(gif, frame.indices.data() + size_t(y) * width_, width_) == GIF_OK;
  }
  // Read before closing, since EGifCloseFile frees gif; the encoder's own error is preferred over
  // the close's code.
  const int lastError = gif->Error;
  if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
  if (!ok) {
    error = std::string("GIF: ") + GifErrorString(lastError ? lastError : code);
    bytes.clear();
  }
  return ok;
}

}  // namespace qorin::exporter
