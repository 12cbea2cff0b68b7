#pragma once
// A little-endian byte builder for the format writers: appends, and patches
// of fields whose values are known only later (offsets, counts, sizes).
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorin::tools {

class ByteWriter {
 public:
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  // Appends the value's bytes; returns where they start.
  template <typename T>
  size_t put(T value) {
    size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
    return at;
  }
  void u8(uint8_t v) { put(v); }
  void u16(uint16_t v) { put(v); }
  void u32(uint32_t v) { put(v); }
  void u64(uint64_t v) { put(v); }
  void i16(int16_t v) { put(v); }
  void f32(float v) { put(v); }
  void raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  // The text and its terminating zero.
  void cstring(const std::string& text) { raw(text.c_str(), text.size() + 1); }
  void zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  // Zeros up to the size (nothing when already that long).
  void padTo(size_t size) {
    if (bytes.size() < size) bytes.resize(size, 0);
  }
  // Writes value over the bytes at offset, which must already exist.
  template <typename T>
  void patch(size_t offset, T value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) throw std::out_of_range("patch past the end");
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
  }
};

// Checks a value fits a 16-bit field (the writers throw on misuse).
inline uint16_t checkedU16(uint64_t v, const char* what) {
  if (v > 0xFFFF) throw std::out_of_range(std::string(what) + " does not fit 16 bits");
  return static_cast<uint16_t>(v);
}

// A string area: zero-terminated names, each added once, by byte offset.
class StringArea {
 public:
  uint32_t add(const std::string& text) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == text) return offsets_[i];
    uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    names_.push_back(text);
    offsets_.push_back(at);
    return at;
  }
  std::vector<uint8_t> bytes;

 private:
  std::vector<std::string> names_;
  std::vector<uint32_t> offsets_;
};

}  // namespace qorin::tools
