#pragma once
// The frame recording of `render --record`: the recorder's bytes written
// through the atomic writer, so a file there is a whole recording.
#include <string>

#include "platform/gfx/RecordingDevice.h"

namespace qorin::app {

// False with the reason when the frame was not presented, the recording was
// given up, or the file cannot be written.
bool writeFrameRecording(gfx::RecordingDevice& recorder, const std::string& path, std::string& error);

}  // namespace qorin::app
