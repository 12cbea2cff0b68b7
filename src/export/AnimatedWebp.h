#pragma once
// An animated WebP built frame by frame with libwebp's animation encoder:
// lossless (the exact colours, also under transparent pixels) unless a
// quality is given, looping forever.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WebPAnimEncoder;

namespace qorin::exporter {

class AnimatedWebp {
 public:
  // quality 0 to 100 makes lossy frames; none keeps every pixel.
  AnimatedWebp(int width, int height, std::optional<float> quality);
  ~AnimatedWebp();
  AnimatedWebp(const AnimatedWebp&) = delete;
  AnimatedWebp& operator=(const AnimatedWebp&) = delete;

  // One frame of width x height RGBA bytes, rows from the top, shown from
  // startMs on.
  bool add(const uint8_t* rgba, int startMs, std::string& error);
  // The file's bytes; endMs is when the last frame stops showing.
  bool finish(int endMs, std::vector<uint8_t>& bytes, std::string& error);

 private:
  int width_, height_;
  std::optional<float> quality_;
  WebPAnimEncoder* encoder_ = nullptr;
};

}  // namespace qorin::exporter
