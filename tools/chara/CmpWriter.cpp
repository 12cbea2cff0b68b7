#include "tools/chara/CmpWriter.h"

#include <cstring>

namespace qorin::tools {

void CmpWriter::put(int64_t at, const Rgba& c) {
  // The file always ends on a whole group.
  const size_t needed = static_cast<size_t>(cmp::groupAt(at / cmp::kGroupSize + 1));
  if (bytes_.size() < needed) bytes_.resize(needed, 0);
  std::memcpy(bytes_.data() + at, c.data(), c.size());
}

void CmpWriter::setGroupCount(int count) { bytes_.resize(static_cast<size_t>(cmp::groupAt(count)), 0); }

}  // namespace qorin::tools
