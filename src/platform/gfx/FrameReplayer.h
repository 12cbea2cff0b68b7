#pragma once
// Draws a frame recording (FrameRecordFormat.h) again on one of our devices:
// every recorded call in order, the objects by their ids, the back buffer
// read at the Present. The Windows replayer (tools/d3d9replay) does the same
// on Direct3D 9, so the two pictures of one recording can be compared.
#include <string>
#include <vector>

#include "platform/core/ByteView.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/FrameRecordReader.h"

namespace qorin::gfx {

struct ReplayOutcome {
  qd9::FrameRecordHeader header;
  bool presented = false;  // the Present record was reached
  PixelImage picture;      // the back buffer as presented
  uint32_t records = 0;    // records replayed
  // Calls whose result here differs from the one recorded, one line each
  // ("record 12 CreateTexture: 8876086C here, 00000000 recorded"), the first
  // kMaxNotedDifferences of them; differenceCount counts them all.
  std::vector<std::string> differences;
  uint32_t differenceCount = 0;
  std::string error;  // why the replay stopped early (a damaged record)
};

constexpr size_t kMaxNotedDifferences = 20;

// The header alone, to make a device of the recorded back buffer's size.
bool readFrameRecordingHeader(ByteView file, qd9::FrameRecordHeader& header, std::string& error);

// Replays the recording on device, a fresh device whose back buffer has the
// recorded size. False (with outcome.error) when the file cannot be read or
// a record is damaged; true once every record was replayed, whatever the
// calls returned.
bool replayFrameRecording(Device& device, ByteView file, ReplayOutcome& outcome);

}  // namespace qorin::gfx
