#pragma once
// What a recording device and the objects it hands out share: the records
// written so far (FrameRecordFormat.h), the ids given out, and whether the
// frame is still being recorded. Objects hold it by shared_ptr: they may
// outlive the device.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/FrameRecordFormat.h"

namespace qorin::gfx {

class FrameRecorder {
 public:
  // True from the device's making to its first Present.
  bool recording() const { return recording_; }

  // The next object id (ids count on after the recording ended, unrecorded).
  uint32_t newId() { return nextId_++; }

  // One record: begin, the payload's values in order, end.
  void begin(qd9::RecordOp op, HRESULT result);
  void u32(uint32_t value);
  void i32(int32_t value);
  void f32(float value);
  void bytes(const void* data, size_t size);
  void end();

  // Ends the recording after the Present record: the file's bytes, header
  // first, become available.
  void finish(const D3DPRESENT_PARAMETERS& parameters);
  // Ends the recording without a file, for the reason given.
  void abandon(std::string reason);

  // The whole file once finished (empty before); taken once.
  std::vector<uint8_t> takeFile() { return std::move(file_); }
  bool finished() const { return finished_; }
  const std::string& abandoned() const { return abandoned_; }

 private:
  bool recording_ = true;
  bool finished_ = false;
  std::string abandoned_;
  uint32_t nextId_ = 1;
  uint32_t count_ = 0;
  size_t recordStart_ = 0;
  std::vector<uint8_t> records_;
  std::vector<uint8_t> file_;
};

}  // namespace qorin::gfx
