// The animated capture's encoders on any frame sizes, timings and pixels: an
// animated WebP (lossless or lossy) and a GIF built frame by frame as
// `render --frames` builds them, then read back with libwebp's and giflib's
// own decoders. An encoder may refuse (a size or a time it cannot take) with
// a message; what it writes must decode to the canvas it was given, as many
// frames as went in (WebP merges a frame equal to the one before into a
// longer showing, and frames all alike into a still picture), each shown as
// long as was asked.
#include <gif_lib.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "export/AnimatedGif.h"
#include "export/AnimatedWebp.h"

namespace {

using namespace qorin;

enum Part { kShape, kTimes, kPixels, kPartCount };

// The shape: width and height (one byte each, so frames stay small enough
// for many a second), frame count, quality byte (above 100: lossless).
struct Shape {
  int width = 0, height = 0, frames = 0;
  bool lossless = true;
  float quality = 0;
};

Shape shapeOf(const std::vector<uint8_t>& bytes) {
  auto at = [&](size_t i) { return i < bytes.size() ? int(bytes[i]) : 0; };
  Shape s;
  s.width = at(0) % 66 - 2;  // -2 to 63: sizes an encoder must refuse as well
  s.height = at(1) % 66 - 2;
  s.frames = at(2) % 9;
  s.lossless = at(3) == 255 || at(3) > 100;
  s.quality = float(at(3));
  return s;
}

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_capture: %s: %s\n", what, detail.c_str());
  std::abort();
}

void writeSeeds(const char* folder) {
  std::vector<uint8_t> pixels(16 * 12 * 4 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37);
  fuzz::writeSeed(folder, "lossless", fuzz::joinParts({{18, 14, 3, 255}, {0, 0, 33, 0, 66, 0, 100, 0}, pixels}));
  fuzz::writeSeed(folder, "lossy", fuzz::joinParts({{10, 10, 4, 60}, {0, 0, 40, 0, 80, 0, 120, 0, 160, 0}, pixels}));
  fuzz::writeSeed(folder, "one", fuzz::joinParts({{3, 3, 1, 255}, {5, 6}, {255, 0, 0, 255}}));
}

// Start times in milliseconds from two bytes each (little-endian), then the
// end; the times need not rise.
std::vector<int> timesOf(const std::vector<uint8_t>& bytes, int count) {
  std::vector<int> times;
  for (int i = 0; i <= count; ++i) {
    const size_t at = size_t(i) * 2;
    const int t = at + 1 < bytes.size() ? int(bytes[at] | bytes[at + 1] << 8) : 40 * i;
    times.push_back(t);
  }
  return times;
}

void checkWebp(const std::vector<uint8_t>& file, const Shape& s, const std::vector<int>& times) {
  WebPData data{file.data(), file.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) fail("WebP", "the file written does not decode");
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  if (int(info.canvas_width) != s.width || int(info.canvas_height) != s.height)
    fail("WebP", "canvas " + std::to_string(info.canvas_width) + "x" + std::to_string(info.canvas_height));
  if (info.frame_count < 1 || int(info.frame_count) > s.frames) fail("WebP", "frame count " + std::to_string(info.frame_count));
  int last = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) fail("WebP", "a frame does not decode");
    last = timestamp;
  }
  WebPAnimDecoderDelete(decoder);
  // The last frame stops showing at the end time given. Frames that are all
  // alike are one picture: libwebp writes it as a still, with no time.
  if (info.frame_count > 1 && last != times.back() - times.front()) fail("WebP", "ends at " + std::to_string(last));
}

struct GifReader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  static int read(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(length, 0)), r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
    return int(n);
  }
};

void checkGif(const std::vector<uint8_t>& file, const Shape& s, const std::vector<int>& delays) {
  GifReader reader{file};
  int code = 0;
  GifFileType* gif = DGifOpen(&reader, &GifReader::read, &code);
  if (!gif) fail("GIF", "the file written does not open");
  if (DGifSlurp(gif) != GIF_OK) fail("GIF", "the file written does not decode");
  if (gif->SWidth != s.width || gif->SHeight != s.height) fail("GIF", "screen size");
  if (gif->ImageCount != s.frames) fail("GIF", "image count " + std::to_string(gif->ImageCount));
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, i, &control) != GIF_OK || control.DelayTime != std::max(1, delays[size_t(i)]))
      fail("GIF", "the delay of frame " + std::to_string(i));
  }
  DGifCloseFile(gif, &code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const Shape s = shapeOf(parts[kShape]);
  const std::vector<int> times = timesOf(parts[kTimes], s.frames);
  // Every frame's pixels from the input's, repeated to fill the frame.
  const size_t frameBytes = s.width > 0 && s.height > 0 ? size_t(s.width) * size_t(s.height) * 4 : 0;
  std::vector<uint8_t> frame(std::max<size_t>(frameBytes, 4));
  const std::vector<uint8_t>& pixels = parts[kPixels];

  exporter::AnimatedWebp webp(s.width, s.height, s.lossless ? std::nullopt : std::optional<float>(s.quality));
  exporter::AnimatedGif gif(s.width, s.height);
  std::string error;
  bool webpOk = true, gifOk = true;
  std::vector<int> delays;
  for (int i = 0; i < s.frames; ++i) {
    for (size_t b = 0; b < frame.size(); ++b)
      frame[b] = pixels.empty() ? uint8_t(b) : pixels[(size_t(i) * frameBytes + b) % pixels.size()];
    webpOk = webpOk && webp.add(frame.data(), times[size_t(i)] - times.front(), error);
    delays.push_back(times[size_t(i) + 1] > times[size_t(i)] ? (times[size_t(i) + 1] - times[size_t(i)]) / 10 : 1);
    gifOk = gifOk && gif.add(frame.data(), delays.back(), error);
  }
  std::vector<uint8_t> bytes;
  if (webpOk && s.frames > 0 && webp.finish(times.back() - times.front(), bytes, error)) checkWebp(bytes, s, times);
  if (gifOk && s.frames > 0 && gif.finish(bytes, error)) checkGif(bytes, s, delays);
  return 0;
}
