/*
 * Writes an est file with entries in the given order, unsorted; the buffer is first padded to the
 * end of the values so each key and value is patched in place.
 */
#include "tools/chara/EstWriter.h"

#include "chara/EstFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> makeEst(const std::vector<EstEntry>& entries) {
  const size_t count = entries.size();
  ByteWriter out;
  out.padTo(est::valueAt(count, count));
  out.patch<uint32_t>(est::kCountAt, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    out.patch<uint32_t>(est::keyAt(i), est::key(entries[i].raceCode, entries[i].partId));
    out.patch<uint16_t>(est::valueAt(count, i), entries[i].skeleton);
  }
  return out.bytes;
}

}  // namespace qorin::tools
