#pragma once
// Walks tables and blocks laid one after another in a range of bytes whose
// counts and sizes come from the file.
//
// A table that runs past the range keeps the records that fit, a block the
// bytes that exist; either cuts the walk, and every later table or block is
// empty, placed where the cut happened.
#include <cstddef>
#include <cstdint>

namespace qorin {

class TableCursor {
 public:
  // size: the bytes of the range; at: where the walk starts in it; base:
  // added to every place handed out (the range's offset in its file).
  TableCursor(size_t size, size_t at, size_t base = 0) : size_(size), at_(at <= size ? at : size), base_(base) {}

  // count records of recordSize (not 0) at the current place: the records
  // taken, their place in tableAt.
  uint32_t table(uint64_t count, uint64_t recordSize, size_t& tableAt) {
    tableAt = base_ + at_;
    if (cut_) return 0;
    const uint64_t room = (size_ - at_) / recordSize;
    if (count > room) {
      cut_ = true;
      return static_cast<uint32_t>(room);
    }
    at_ += static_cast<size_t>(count * recordSize);
    return static_cast<uint32_t>(count);
  }

  // size bytes at the current place: the bytes taken, their place in blockAt.
  size_t block(uint64_t size, size_t& blockAt) {
    blockAt = base_ + at_;
    if (cut_) return 0;
    if (size > size_ - at_) {
      cut_ = true;
      return size_ - at_;
    }
    at_ += static_cast<size_t>(size);
    return static_cast<size_t>(size);
  }

  void skip(uint64_t size) {
    size_t ignored = 0;
    block(size, ignored);
  }

  // True once a table or block ran past the range.
  bool cut() const { return cut_; }
  // The current place within the range (without base).
  size_t at() const { return at_; }

 private:
  size_t size_;
  size_t at_;
  size_t base_;
  bool cut_ = false;
};

}  // namespace qorin
