#pragma once
// Bounds-checked little-endian reads over bytes that came from outside.
//
// Every parser reads through these: a read that does not fit the view yields
// false (or the fallback) instead of touching memory past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace qorin {

class ByteView {
 public:
  ByteView() = default;
  ByteView(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}
  ByteView(std::span<const uint8_t> bytes) : ByteView(bytes.data(), bytes.size()) {}

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // True when [offset, offset + count) lies inside the view.
  bool has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }

  // The sub-view [offset, offset + count), or an empty view when it does not fit.
  ByteView sub(size_t offset, size_t count) const {
    return has(offset, count) ? ByteView(data_ + offset, count) : ByteView();
  }
  // The bytes from offset to the end (empty when offset is past the end).
  ByteView from(size_t offset) const { return offset <= size_ ? ByteView(data_ + offset, size_ - offset) : ByteView(); }

  template <typename T>
  bool read(size_t offset, T& out) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!has(offset, sizeof(T))) return false;
    std::memcpy(&out, data_ + offset, sizeof(T));
    return true;
  }

  template <typename T>
  T get(size_t offset, T fallback = T{}) const {
    T value;
    return read(offset, value) ? value : fallback;
  }

  uint8_t u8(size_t offset, uint8_t fallback = 0) const { return get<uint8_t>(offset, fallback); }
  uint16_t u16(size_t offset, uint16_t fallback = 0) const { return get<uint16_t>(offset, fallback); }
  uint32_t u32(size_t offset, uint32_t fallback = 0) const { return get<uint32_t>(offset, fallback); }
  int16_t i16(size_t offset, int16_t fallback = 0) const { return get<int16_t>(offset, fallback); }
  int32_t i32(size_t offset, int32_t fallback = 0) const { return get<int32_t>(offset, fallback); }
  uint64_t u64(size_t offset, uint64_t fallback = 0) const { return get<uint64_t>(offset, fallback); }
  float f32(size_t offset, float fallback = 0.0f) const { return get<float>(offset, fallback); }

  // The NUL-terminated string starting at offset; empty when offset is outside,
  // cut at the view's end when no terminator follows.
  std::string_view cstring(size_t offset) const {
    if (offset >= size_) return {};
    const void* end = std::memchr(data_ + offset, 0, size_ - offset);
    size_t n = end ? static_cast<const uint8_t*>(end) - (data_ + offset) : size_ - offset;
    return {reinterpret_cast<const char*>(data_ + offset), n};
  }
  bool hasTerminatedString(size_t offset) const {
    return offset < size_ && std::memchr(data_ + offset, 0, size_ - offset) != nullptr;
  }

  std::span<const uint8_t> span() const { return {data_, size_}; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A read position over a ByteView. Once a read fails the cursor stays failed
// and every later read yields the fallback, so a parser may read a record and
// test ok() once at the end.
class ByteCursor {
 public:
  explicit ByteCursor(ByteView view, size_t pos = 0) : view_(view), pos_(pos), ok_(pos <= view.size()) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return ok_ && pos_ <= view_.size() ? view_.size() - pos_ : 0; }
  const ByteView& view() const { return view_; }

  void seek(size_t pos) {
    if (pos > view_.size()) ok_ = false;
    else pos_ = pos;
  }
  bool skip(size_t count) {
    if (!ok_ || !view_.has(pos_, count)) return ok_ = false;
    pos_ += count;
    return true;
  }

  template <typename T>
  T read(T fallback = T{}) {
    T value;
    if (!ok_ || !view_.read(pos_, value)) {
      ok_ = false;
      return fallback;
    }
    pos_ += sizeof(T);
    return value;
  }
  uint8_t u8() { return read<uint8_t>(); }
  uint16_t u16() { return read<uint16_t>(); }
  uint32_t u32() { return read<uint32_t>(); }
  int16_t i16() { return read<int16_t>(); }
  int32_t i32() { return read<int32_t>(); }
  uint64_t u64() { return read<uint64_t>(); }
  float f32() { return read<float>(); }

  // The next count bytes as a view; an empty view (and a failed cursor) when
  // they are not all there.
  ByteView bytes(size_t count) {
    if (!ok_ || !view_.has(pos_, count)) {
      ok_ = false;
      return {};
    }
    ByteView out = view_.sub(pos_, count);
    pos_ += count;
    return out;
  }

 private:
  ByteView view_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace qorin
