#include "tools/chara/CmpWriter.h"

#include <cstring>

namespace qorin::tools {

void CmpWriter::put(size_t at, const Rgba& c) {
  const size_t needed = (at / 5120 + 1) * 5120;
  if (bytes_.size() < needed) bytes_.resize(needed, 0);
  std::memcpy(bytes_.data() + at, c.data(), 4);
}

void CmpWriter::setGroupCount(int count) { bytes_.resize(size_t(count) * 5120, 0); }

}  // namespace qorin::tools
