#pragma once
// Reading the pictures the render command writes with the formats' own
// decoders: stb for PNG, libwebp's animation decoder for WebP (still or
// animated), giflib for GIF. Header only; a test file includes it once, in
// place of its own stb_image implementation.
#include <gif_lib.h>
#include <webp/demux.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "TestSupport.h"

namespace qorin::test {

struct RgbaPicture {
  int width = 0, height = 0;
  int channels = 0;           // as stored in the file (PNG)
  std::vector<uint8_t> rgba;  // always four channels, rows from the top
  const uint8_t* at(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

inline RgbaPicture readPng(const std::filesystem::path& path) {
  RgbaPicture picture;
  uint8_t* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &picture.channels, 4);
  if (data) {
    picture.rgba.assign(data, data + size_t(picture.width) * picture.height * 4);
    stbi_image_free(data);
  }
  return picture;
}

struct WebpFrames {
  int width = 0, height = 0;
  uint32_t loopCount = 1;
  std::vector<RgbaPicture> frames;
  std::vector<int> timestampsMs;  // when each frame ends, as the decoder gives them
};

inline bool readWebp(const std::filesystem::path& path, WebpFrames& out) {
  const std::vector<uint8_t> bytes = readBytes(path);
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return false;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  out.width = int(info.canvas_width);
  out.height = int(info.canvas_height);
  out.loopCount = info.loop_count;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
    RgbaPicture frame;
    frame.width = out.width;
    frame.height = out.height;
    frame.channels = 4;
    frame.rgba.assign(pixels, pixels + size_t(out.width) * out.height * 4);
    out.frames.push_back(std::move(frame));
    out.timestampsMs.push_back(timestamp);
  }
  WebPAnimDecoderDelete(decoder);
  return true;
}

struct GifFrames {
  int width = 0, height = 0;
  std::vector<int> delaysCs;
  std::vector<RgbaPicture> frames;  // alpha 255
};

inline bool readGif(const std::filesystem::path& path, GifFrames& out) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
  if (!gif) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.delaysCs.push_back(control.DelayTime);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    RgbaPicture frame;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.rgba.resize(size_t(frame.width) * frame.height * 4);
    for (size_t p = 0; p < size_t(frame.width) * frame.height; ++p) {
      const GifColorType& c = map->Colors[image.RasterBits[p]];
      frame.rgba[p * 4] = c.Red;
      frame.rgba[p * 4 + 1] = c.Green;
      frame.rgba[p * 4 + 2] = c.Blue;
      frame.rgba[p * 4 + 3] = 255;
    }
    out.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return true;
}

// How many pixels differ between two pictures of one size, in any channel
// by more than `tolerance` (alpha too when both have it).
inline size_t differingPixels(const RgbaPicture& a, const RgbaPicture& b, int tolerance = 0, bool alpha = true) {
  if (a.width != b.width || a.height != b.height) return size_t(-1);
  size_t count = 0;
  for (size_t p = 0; p < a.rgba.size() / 4; ++p)
    for (int c = 0; c < (alpha ? 4 : 3); ++c)
      if (std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c])) > tolerance) {
        ++count;
        break;
      }
  return count;
}

}  // namespace qorin::test
