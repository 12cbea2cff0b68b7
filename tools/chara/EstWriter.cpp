#include "tools/chara/EstWriter.h"

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {

std::vector<uint8_t> makeEst(const std::vector<EstEntry>& entries) {
  ByteWriter out;
  out.u32(static_cast<uint32_t>(entries.size()));
  for (const EstEntry& e : entries) out.u32((uint32_t(e.raceCode) << 16) + e.partId);
  for (const EstEntry& e : entries) out.u16(e.skeleton);
  return out.bytes;
}

}  // namespace qorin::tools
