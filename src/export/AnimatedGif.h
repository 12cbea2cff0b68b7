#pragma once
// An animated GIF built frame by frame with giflib: each frame quantised to
// its own 256-colour table (giflib's median cut), looping forever. GIF counts
// delays in hundredths of a second; each frame's delay is the difference of
// the rounded start times, so the loop keeps its length at any rate.
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::exporter {

class AnimatedGif {
 public:
  AnimatedGif(int width, int height) : width_(width), height_(height) {}

  // One frame of width x height RGBA bytes (alpha ignored), rows from the
  // top, shown for delayCs hundredths of a second (at least 1). False with a
  // message for a size a GIF cannot have (below 1 or above 65,535).
  bool add(const uint8_t* rgba, int delayCs, std::string& error);
  // The file's bytes.
  bool finish(std::vector<uint8_t>& bytes, std::string& error);

  // The delay of frame i of a capture at fps frames a second.
  static int frameDelayCs(int index, double fps);

 private:
  bool writable(std::string& error) const;
  struct Frame {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 256 x RGB
    int delayCs = 1;
  };
  int width_, height_;
  std::vector<Frame> frames_;
};

}  // namespace qorin::exporter
