/*
 * parseLayout walks a material from the end of its 16-byte header with a TableCursor, in the
 * file's fixed order. It records where each table and block lies and how many records or bytes
 * fit. The Layout accessors then read records from the same bytes. It never fails: short input or
 * overruns set damaged and leave later counts at zero.
 */
#include "resource/MtrlFormat.h"

#include <algorithm>

#include "platform/core/TableCursor.h"

namespace qorin::mtrl {

Layout parseLayout(ByteView bytes) {
  Layout l;
  // Too short for the header: every position and count stays zero.
  if (bytes.size() < kHeaderSize) {
    l.damaged = true;
    return l;
  }
  l.rowTableSize = bytes.u16(kRowTableSizeAt);
  l.shaderPackNameOffset = bytes.u16(kShaderPackNameAt);
  l.textureCount = bytes.u8(kTextureCountAt);
  // The two skipped tables hold 4-byte entries; counts 2 and 3 give 20 bytes to skip.
  const size_t skipped = (size_t(bytes.u8(kSkipped1CountAt)) + bytes.u8(kSkipped2CountAt)) * 4;
  const size_t stringSize = bytes.u16(kStringSizeAt);
  const size_t skippedBlock = bytes.u8(kSkippedBlockSizeAt);

  // A table or block that runs past the bytes keeps what fits and ends the
  // layout.
  TableCursor walk(bytes.size(), kHeaderSize);
  l.textureOffsetsPresent = walk.table(l.textureCount, 4, l.textureOffsetsAt);
  walk.skip(skipped);
  // Cut to the bytes present, so string() never reads past them.
  l.stringSize = static_cast<uint32_t>(walk.block(stringSize, l.stringsAt));
  walk.skip(skippedBlock);
  const size_t rowBytes = walk.block(l.rowTableSize, l.rowTableAt);
  l.hasRowTable = l.rowTableSize != 0 && rowBytes >= kRowTableBytes;
  // A stored size of 512 yields the table without stain words; the stain words need 544 bytes
  // present.
  l.hasStainWords = l.hasRowTable && rowBytes >= kRowTableBytes + kStainWordsBytes;
  size_t headerAt = 0;
  // Without a whole material header, keys, constants, samplers and shader values all stay zero.
  if (walk.block(kMaterialHeaderSize, headerAt) == kMaterialHeaderSize) {
    l.shaderValueSize = bytes.u16(headerAt);
    const uint32_t keys = bytes.u16(headerAt + 2), constants = bytes.u16(headerAt + 4);
    l.declaredSamplerCount = bytes.u16(headerAt + 6);
    l.keyCount = walk.table(keys, kKeySize, l.keysAt);
    l.constantCount = walk.table(constants, kConstantSize, l.constantsAt);
    // declaredSamplerCount keeps the header's number, while samplerCount is what fits.
    l.samplerCount = walk.table(l.declaredSamplerCount, kSamplerSize, l.samplersAt);
    l.shaderValueSize = static_cast<uint32_t>(walk.block(l.shaderValueSize, l.shaderValuesAt));
  }
  if (walk.cut()) l.damaged = true;
  // Sampler record i owns texture slot i; there are 16 slots.
  if (l.samplerCount > kTextureSlots) {
    // Twenty sampler records become 16 and mark the material damaged.
    l.samplerCount = kTextureSlots;
    l.damaged = true;
  }
  return l;
}

}  // namespace qorin::mtrl
