#pragma once
// Reads a frame recording (FrameRecordFormat.h): the header, then one record
// at a time with its payload as a checked view. Header-only over ByteView and
// the standard library, so the Windows replayer reads files the same way.
#include <cstring>
#include <string>

#include "platform/core/ByteView.h"
#include "platform/gfx/FrameRecordFormat.h"

namespace qorin::gfx::qd9 {

struct FrameRecordHeader {
  uint32_t version = 0;
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  uint32_t backBufferFormat = 0;
  uint32_t depthFormat = 0;
  uint32_t recordCount = 0;
};

struct FrameRecord {
  uint32_t index = 0;  // counted from 0 in the file
  RecordOp op = RecordOp::Present;
  int32_t result = 0;
  ByteView payload;
};

// The largest back buffer a recording may ask for (what the device accepts).
constexpr uint32_t kMaxBackBufferSide = 8192;

class FrameRecordReader {
 public:
  // False with the reason when the bytes are not a recording this reader knows.
  bool open(ByteView file) {
    file_ = file;
    error_.clear();
    ByteCursor c(file);
    ByteView magic = c.bytes(4);
    if (!c.ok() || std::memcmp(magic.data(), kMagic, 4) != 0) return fail("not a frame recording (no QD9R header)");
    header_.version = c.u32();
    const uint32_t headerSize = c.u32();
    header_.backBufferWidth = c.u32();
    header_.backBufferHeight = c.u32();
    header_.backBufferFormat = c.u32();
    header_.depthFormat = c.u32();
    header_.recordCount = c.u32();
    if (!c.ok()) return fail("the recording's header is cut short");
    if (header_.version != kVersion)
      return fail("recording version " + std::to_string(header_.version) + " (this reader knows version " +
                  std::to_string(kVersion) + ")");
    if (headerSize < kHeaderSize || headerSize > file.size()) return fail("the recording's header size is damaged");
    if (header_.backBufferWidth == 0 || header_.backBufferHeight == 0 ||
        header_.backBufferWidth > kMaxBackBufferSide || header_.backBufferHeight > kMaxBackBufferSide)
      return fail("the recording's back buffer size is out of range");
    pos_ = headerSize;
    read_ = 0;
    ended_ = false;
    return true;
  }

  const FrameRecordHeader& header() const { return header_; }
  // Empty while every record read was whole.
  const std::string& error() const { return error_; }

  // The next record; false once the Present record has been read, at the
  // header's count, or when a record is damaged (error() says which).
  bool next(FrameRecord& record) {
    if (ended_ || !error_.empty()) return false;
    if (read_ == header_.recordCount) {
      ended_ = true;
      return false;
    }
    ByteCursor c(file_, pos_);
    const uint32_t op = c.u32();
    const uint32_t size = c.u32();
    const int32_t result = c.i32();
    ByteView payload = c.bytes(size);
    if (!c.ok()) {
      fail("record " + std::to_string(read_) + " of " + std::to_string(header_.recordCount) +
           " is cut short (the file ends inside it)");
      return false;
    }
    record.index = read_++;
    record.op = static_cast<RecordOp>(op);
    record.result = result;
    record.payload = payload;
    pos_ = c.pos();
    if (record.op == RecordOp::Present) ended_ = true;
    return true;
  }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  ByteView file_;
  FrameRecordHeader header_;
  size_t pos_ = 0;
  uint32_t read_ = 0;
  bool ended_ = false;
  std::string error_;
};

}  // namespace qorin::gfx::qd9
