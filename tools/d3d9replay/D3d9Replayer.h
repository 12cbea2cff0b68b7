#pragma once
// A frame recording (src/platform/gfx/FrameRecordFormat.h) drawn on a real
// Direct3D 9 device: every recorded call in order, the objects by their ids,
// the back buffer read at the Present, just before it is shown.
//
// Where Direct3D 9 forbids what our device allows, the replay asks for the
// same picture the way Direct3D 9 allows it: a texture of the default pool
// that is neither a render target nor dynamic cannot be locked, so it is made
// in the managed pool.
#include <windows.h>

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ByteView.h"
#include "platform/gfx/FrameRecordReader.h"

namespace d3d9replay {

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

struct Outcome {
  bool presented = false;
  Picture picture;
  uint32_t records = 0;
  // Calls whose Direct3D 9 result differs from the recorded one (the first
  // few as lines, all counted).
  std::vector<std::string> differences;
  uint32_t differenceCount = 0;
  std::string error;  // why the replay stopped early
};

// Makes the device on window (its client area the recorded back buffer's
// size) and replays the recording. False with outcome.error when the device
// cannot be made or a record is damaged.
bool replayOnDirect3D9(IDirect3D9* d3d, HWND window, qorin::ByteView file, Outcome& outcome);

}  // namespace d3d9replay
