/*
 * Walks a shader package's bytes from the front and records where each table starts, so fields can
 * later be read in place through Layout. Entries are read one at a time, then a TableCursor steps
 * over the material parameters, the package resources and the four key tables, and the nodes
 * follow the spare gap. Every cut sets damaged. A cut in the entries or the cursor's tables ends
 * the walk, while a cut node list keeps the nodes read so far.
 */
#include "resource/ShpkFormat.h"

#include <algorithm>

#include "platform/core/TableCursor.h"

namespace qorin::shpk {

Layout parseLayout(ByteView bytes) {
  Layout l;
  if (bytes.size() < kHeaderSize) {
    l.damaged = true;
    return l;
  }
  l.blobArea = bytes.u32(kBlobAreaAt);
  l.stringArea = bytes.u32(kStringAreaAt);
  const uint32_t v = bytes.u32(kVertexCountAt), p = bytes.u32(kPixelCountAt);
  const uint32_t m = bytes.u32(kMaterialParamCountAt);
  const uint64_t packageResources = uint64_t(bytes.u32(kConstantCountAt)) + bytes.u32(kSamplerCountAt);
  uint32_t keys[4];
  for (int t = 0; t < 4; ++t) keys[t] = bytes.u32(kKeyCountAt + 4 * t);
  const uint32_t n = bytes.u32(kNodeCountAt);
  // A material parameter block larger than the whole file can only be damage.
  l.materialBlockSize = bytes.u32(kMaterialBlockSizeAt);
  if (l.materialBlockSize > bytes.size()) {
    l.materialBlockSize = 0;
    l.damaged = true;
  }

  size_t at = kHeaderSize;
  // Summed in 64 bits so two counts near 2^32 cannot wrap to a small total.
  const uint64_t entryTotal = uint64_t(v) + p;
  for (uint64_t i = 0; i < entryTotal; ++i) {
    if (!bytes.has(at, kEntryHeadSize)) break;
    Entry e;
    e.blobOffset = bytes.u32(at);
    e.blobSize = bytes.u32(at + 4);
    e.constantCount = bytes.u16(at + 8);
    e.samplerCount = bytes.u16(at + 10);
    e.recordsAt = at + kEntryHeadSize;
    const size_t records = (size_t(e.constantCount) + e.samplerCount) * kResourceSize;
    if (!bytes.has(e.recordsAt, records)) break;
    l.entries.push_back(e);
    at = e.recordsAt + records;
  }
  // Vertex entries come first, so a cut among them leaves no pixel entries: with v 5, p 3 and 4
  // entries read, vertexCount is 4 and pixelCount 0.
  l.vertexCount = static_cast<uint32_t>(std::min<uint64_t>(v, l.entries.size()));
  l.pixelCount = static_cast<uint32_t>(l.entries.size() - l.vertexCount);
  if (l.entries.size() != entryTotal) {
    l.damaged = true;
    return l;
  }

  // A cut table keeps the records that fit; the tables after it can't be found.
  TableCursor walk(bytes.size(), at);
  l.materialParamCount = walk.table(m, kMaterialParamSize, l.materialParamsAt);
  size_t skipped = 0;
  // The package's own resources are stepped over; where they lie is not kept.
  walk.table(packageResources, kResourceSize, skipped);
  for (int t = 0; t < 4; ++t) l.keyCounts[t] = walk.table(keys[t], kKeySize, l.keyTablesAt[t]);
  if (walk.cut()) {
    l.damaged = true;
    return l;
  }
  at = walk.at();
  if (!bytes.has(at, kGapAfterKeys)) {
    l.damaged = true;
    return l;
  }
  at += kGapAfterKeys;
  const size_t keyBytes = size_t(l.keyWords()) * 4;
  for (uint32_t i = 0; i < n; ++i) {
    if (!bytes.has(at, kNodeHeadSize + kPhaseCount + keyBytes)) break;
    const uint32_t passes = bytes.u32(at + 4);
    const size_t passesAt = at + kNodeHeadSize + kPhaseCount + keyBytes;
    // Compared as a 64-bit product against the bytes left, so a huge pass count cannot wrap the
    // multiplication and slip past the check.
    if (uint64_t(passes) * kPassSize > bytes.size() - passesAt) break;
    l.nodesAt.push_back(at);
    at = passesAt + size_t(passes) * kPassSize;
  }
  if (l.nodesAt.size() != n) l.damaged = true;
  return l;
}

}  // namespace qorin::shpk
