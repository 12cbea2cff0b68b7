/*
 * Builds a frame recording in memory. begin writes a record header with its size set to zero, the
 * payload writers append little-endian words and raw bytes, and end patches in the size and counts
 * the record. finish writes the 32-byte file header followed by every record into the file;
 * abandon drops the records. Calls must run begin, payload, end for one record at a time, because
 * end finds its record by the offset that begin saved.
 */
#include "platform/gfx/FrameRecorder.h"

#include <cstring>

namespace qorin::gfx {

namespace {

// Writes the least significant byte first, so the output is little-endian on any host: 0x11223344
// becomes 44 33 22 11.
void putU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

void FrameRecorder::begin(qd9::RecordOp op, HRESULT result) {
  recordStart_ = records_.size();
  putU32(records_, uint32_t(op));
  putU32(records_, 0);  // the payload's size, filled in by end()
  putU32(records_, uint32_t(result));
}

void FrameRecorder::u32(uint32_t value) { putU32(records_, value); }
void FrameRecorder::i32(int32_t value) { putU32(records_, uint32_t(value)); }
// The float is stored as its 4-byte bit pattern; memcpy reads those bits without breaking aliasing
// rules.
void FrameRecorder::f32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putU32(records_, bits);
}

void FrameRecorder::bytes(const void* data, size_t size) {
  if (size == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  records_.insert(records_.end(), p, p + size);
}

void FrameRecorder::end() {
  // The size leaves out the 12-byte record header. Example: begin at offset 100 and three u32 of
  // payload make size() 124, so the size is 124 - 100 - 12 = 12.
  const uint32_t size = uint32_t(records_.size() - recordStart_ - qd9::kRecordHeaderSize);
  for (int i = 0; i < 4; ++i) records_[recordStart_ + 4 + i] = uint8_t(size >> (8 * i));
  ++count_;
}

// Only the first call made while recording writes anything. The depth format is written as 0 when
// there is no automatic depth surface, matching the header layout.
void FrameRecorder::finish(const D3DPRESENT_PARAMETERS& parameters) {
  if (!recording_) return;
  recording_ = false;
  finished_ = true;
  file_.reserve(qd9::kHeaderSize + records_.size());
  file_.insert(file_.end(), qd9::kMagic, qd9::kMagic + 4);
  putU32(file_, qd9::kVersion);
  putU32(file_, qd9::kHeaderSize);
  putU32(file_, parameters.BackBufferWidth);
  putU32(file_, parameters.BackBufferHeight);
  putU32(file_, parameters.BackBufferFormat);
  putU32(file_, parameters.EnableAutoDepthStencil ? uint32_t(parameters.AutoDepthStencilFormat) : 0u);
  putU32(file_, count_);
  file_.insert(file_.end(), records_.begin(), records_.end());
  records_.clear();
  records_.shrink_to_fit();
}

void FrameRecorder::abandon(std::string reason) {
  if (!recording_) return;
  recording_ = false;
  abandoned_ = std::move(reason);
  records_.clear();
  records_.shrink_to_fit();
}

}  // namespace qorin::gfx
