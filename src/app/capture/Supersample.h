#pragma once
// The back buffer a picture is drawn in. The frame is drawn at that size and
// reduced to the picture's; the viewer's 1024 x 1024 costs a thumbnail many
// times the pixels it keeps, so a batch's pictures and the frames of a small
// capture are drawn at a few times their own size instead.
#include <cstdint>
#include <optional>
#include <string>

namespace qorin::app {

// The factor a batch item or a capture's frame is drawn at without
// --supersample: each pixel of the picture is the mean of 2 x 2 drawn ones.
constexpr int kDefaultSupersample = 2;
constexpr int kMaxSupersample = 16;

struct BackBufferSize {
  uint32_t width = 0, height = 0;
};

// factor (--supersample) given: factor times the picture, each side at most
// 8192 (false with the message otherwise). None: with smallByDefault (a
// batch, a capture of frames), kDefaultSupersample times the picture when
// that is no larger than the full back buffer each way; the full
// 1024 x 1024 back buffer otherwise and for a single picture.
bool chooseBackBuffer(int width, int height, std::optional<int> factor, bool smallByDefault, BackBufferSize& size,
                      std::string& error);

}  // namespace qorin::app
