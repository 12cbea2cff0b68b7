#pragma once
// The base of every resource built from one game file: the file's bytes, the
// game path they came from and that path's archive key. Derived resources read
// their file in parse(), which runs each time new bytes are set, and free what
// they built in release() before calling the base.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"
#include "platform/core/ByteBuffer.h"
#include "platform/core/ByteView.h"

namespace qorin {

class CQorinBuffer {
 public:
  CQorinBuffer() = default;
  virtual ~CQorinBuffer();
  CQorinBuffer(const CQorinBuffer&) = delete;
  CQorinBuffer& operator=(const CQorinBuffer&) = delete;

  // Frees the bytes, empties the name and zeroes the key. The size is left as
  // it was (it means nothing while there are no bytes).
  virtual void release();
  // Reads the bytes just set; nothing in the base.
  virtual void parse();
  // Whether parse() found the whole file it needs; a resource that read past
  // a cut or found no object in its bytes says no, and load() notes the file
  // as damaged.
  virtual bool parsedIntact() const { return true; }

  // Reads the game file and takes its bytes. A file that can't be read is
  // traced and leaves the resource as it was; one of 16 bytes or less is
  // ignored without a trace. Either is noted as the run's file problem.
  void load(const char* path);
  void load(const std::string& path) { load(path.c_str()); }
  // Releases the old content, takes these bytes and parses them.
  void setData(ByteBuffer bytes);
  void setData(const std::vector<uint8_t>& bytes) { setData(ByteBuffer(bytes.begin(), bytes.end())); }

  bool hasData() const { return hasData_; }
  // False once a resource has handed its bytes to the device and let them go;
  // name, key and size stay, and the file can be read again by its name.
  bool bytesKept() const { return !bytesDropped_; }
  const uint8_t* data() const { return hasData_ ? bytes_.data() : nullptr; }
  uint32_t size() const { return size_; }
  ByteView bytes() const { return hasData_ ? ByteView(bytes_.data(), bytes_.size()) : ByteView(); }
  const std::string& name() const { return name_; }
  const ArchiveKey& key() const { return key_; }

 protected:
  // Frees the file's bytes, keeping the resource loaded (its name, key, size).
  void dropBytes();

  ByteBuffer bytes_;
  bool bytesDropped_ = false;
  bool hasData_ = false;
  uint32_t size_ = 0;
  std::string name_;
  ArchiveKey key_{0, 0, 0, 0, 0};
};

}  // namespace qorin
