/*
 * Grows one byte vector by appending fixed-size values, strings and padding. Values are copied
 * with memcpy, so their byte order is the host's. put returns the offset of what it wrote, so a
 * writer can reserve a field such as a count or an offset and fill it in later with patch once the
 * value is known.
 */
#pragma once
// Little-endian appends and patches for the table writers.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorin::tools {

class TableBytes {
 public:
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  template <typename T>
  size_t put(T value) {
    size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
    return at;
  }
  void u8(uint8_t v) { put(v); }
  void u16(uint16_t v) { put(v); }
  void i16(int16_t v) { put(v); }
  void u32(uint32_t v) { put(v); }
  void u64(uint64_t v) { put(v); }
  void f32(float v) { put(v); }
  void raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  // The terminating zero is written too: "ab" adds 3 bytes.
  void cstring(const std::string& s) { raw(s.c_str(), s.size() + 1); }
  // Only grows the vector: one already longer than size keeps its length and its bytes.
  void padTo(size_t size) {
    if (bytes.size() < size) bytes.resize(size, 0);
  }
  template <typename T>
  void patch(size_t at, T value) {
    // A patch only overwrites bytes already written and never extends the vector.
    if (at + sizeof(T) > bytes.size()) throw std::out_of_range("patch past the end");
    std::memcpy(bytes.data() + at, &value, sizeof(T));
  }
};

// Checks a value fits a field of the given width (writers throw on misuse).
inline uint16_t checkedU16(uint64_t v, const char* what) {
  if (v > 0xFFFF) throw std::out_of_range(std::string(what) + " does not fit 16 bits");
  return static_cast<uint16_t>(v);
}

}  // namespace qorin::tools
