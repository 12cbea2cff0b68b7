#pragma once
// A bounded text output over a fixed buffer: what does not fit is cut at the
// buffer's end, never written past it. The buffer keeps room for a terminator.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qorin {

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(char* buffer, size_t capacity)
      : buffer_(buffer), capacity_(buffer ? capacity : 0), limit_(capacity_ ? capacity_ - 1 : 0) {}

  void put(char c) {
    if (length_ < limit_) buffer_[length_++] = c;
  }
  void put(std::string_view text) {
    size_t n = std::min(text.size(), limit_ - length_);
    std::copy_n(text.data(), n, buffer_ + length_);
    length_ += n;
  }

  size_t size() const { return length_; }
  bool full() const { return length_ >= limit_; }
  std::string_view text() const { return {buffer_, length_}; }

  // A writer for a part of at most maxLength characters appended at the end,
  // as if it went through a buffer of its own of maxLength + 1 bytes; commit
  // takes its characters into this writer.
  TextWriter part(size_t maxLength) const {
    TextWriter w;
    w.buffer_ = buffer_ + length_;
    w.limit_ = std::min(maxLength, limit_ - length_);
    return w;
  }
  void commit(const TextWriter& part) { length_ += part.length_; }

  // Writes the terminator after the text.
  void terminate() {
    if (capacity_) buffer_[length_] = 0;
  }

 private:
  char* buffer_ = nullptr;
  size_t capacity_ = 0;  // 0 for a part: parts never terminate
  size_t limit_ = 0;     // most characters this writer takes
  size_t length_ = 0;
};

}  // namespace qorin
