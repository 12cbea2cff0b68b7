#pragma once
// A GIF built frame by frame: each frame reduced to its own 256-colour table
// by libimagequant (a palette fitted to the frame, then dithered; a second
// pass gives the rare colours it drew far off entries of their own), written
// with giflib; an animation loops forever. GIF counts delays in hundredths
// of a second; each frame's delay is the difference of the rounded start
// times, so the loop keeps its length, within what viewers show: at least
// 2 (browsers show shorter delays as 10) and at most 65535 (16 bits).
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::exporter {

class AnimatedGif {
 public:
  AnimatedGif(int width, int height) : width_(width), height_(height) {}

  // The delay of a still picture: one frame with no delay and no loop.
  static constexpr int kStill = 0;
  static constexpr int kMinDelayCs = 2;
  static constexpr int kMaxDelayCs = 65535;

  // One frame of width x height RGBA bytes (alpha ignored), rows from the
  // top, shown for delayCs hundredths of a second (kStill for a still).
  // False with a message for a size a GIF cannot have (below 1 or above
  // 65,535).
  bool add(const uint8_t* rgba, int delayCs, std::string& error);
  // The file's bytes.
  bool finish(std::vector<uint8_t>& bytes, std::string& error);

  // The delay of frame i of a capture at fps frames a second:
  // round(100 (i + 1) / fps) - round(100 i / fps), kept within 2 to 65535.
  static int frameDelayCs(int index, double fps);

 private:
  bool writable(std::string& error) const;
  struct Frame {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 256 x RGB
    int delayCs = kStill;
  };
  int width_, height_;
  std::vector<Frame> frames_;
};

}  // namespace qorin::exporter
