/*
 * Refuses a recording the recorder abandoned or whose frame was never presented, testing
 * abandonment first so its reason wins; otherwise it takes the recorder's bytes and writes them
 * with writeFileAtomically.
 */
#include "app/commands/FrameRecordingFile.h"

#include "platform/core/AtomicFile.h"

namespace qorin::app {

bool writeFrameRecording(gfx::RecordingDevice& recorder, const std::string& path, std::string& error) {
  if (!recorder.abandoned().empty()) {
    error = "no recording written: " + recorder.abandoned();
    return false;
  }
  if (!recorder.presented()) {
    error = "no recording written: the frame was never presented";
    return false;
  }
  const std::vector<uint8_t> bytes = recorder.takeRecording();
  return writeFileAtomically(path, bytes, error);
}

}  // namespace qorin::app
