#pragma once
// A little-endian byte builder for the format writers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qorin::tools {

class ByteWriter {
 public:
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  template <typename T>
  void put(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
  }
  void u8(uint8_t v) { put(v); }
  void u16(uint16_t v) { put(v); }
  void u32(uint32_t v) { put(v); }
  void i16(int16_t v) { put(v); }
  void f32(float v) { put(v); }
  void raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  void zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  // Writes value over the bytes at offset (which must exist).
  template <typename T>
  void patch(size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
  }
};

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
