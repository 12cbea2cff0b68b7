#pragma once
// An archive entry in a dat file: its header (size, type, rebuilt size and
// the table of its kind), the tables of standard, texture and model entries,
// and the block records they point to. All little-endian. The reader and the
// archive writer under tools/ share these numbers.
#include <cstdint>

namespace qorin::entry {

// Entry header.
constexpr uint32_t kHeaderSizeAt = 0x00;   // u32, this field included
constexpr uint32_t kTypeAt = 0x04;         // u32 EntryType
constexpr uint32_t kRebuiltSizeAt = 0x08;  // u32
constexpr uint32_t kTableCountAt = 0x14;   // i32: blocks (standard) or level ranges (texture)
constexpr uint32_t kTableAt = 0x18;        // the kind's table
constexpr uint32_t kMinHeaderSize = kTableAt;

// Standard block table: one record per block.
constexpr uint32_t kStandardRecordSize = 8;
constexpr uint32_t kStandardOffsetAt = 0;       // u32, from the entry's data
constexpr uint32_t kStandardReadLengthAt = 4;   // i16, the whole block record
constexpr uint32_t kStandardBlockSizeAt = 6;    // i16, uncompressed

// Texture level table: one record per level range; the texture's 80-byte
// header lies uncompressed at the start of the entry's data.
constexpr uint32_t kTextureRangeSize = 20;
constexpr uint32_t kTextureRangeOffsetAt = 0;       // u32, from the entry's data
constexpr uint32_t kTextureRangeBlockCountAt = 16;  // i32
constexpr uint32_t kTextureHeaderSize = 80;

// Model chunk table: five lists of eleven, one element per chunk.
constexpr int kModelChunks = 11;
constexpr uint32_t kModelChunkSizesAt = 0x18;      // 11 x u32, not read
constexpr uint32_t kModelChunkPresentAt = 0x44;    // 11 x u32, 0: absent
constexpr uint32_t kModelChunkOffsetsAt = 0x70;    // 11 x u32, from the entry's data
constexpr uint32_t kModelChunkBlockCountAt = 0xB2;  // 11 x i16, 0: absent
constexpr uint32_t kModelHeaderSize = 68;         // the header the rebuilt model starts with

// Block record: a 16-byte header, the payload, padding to 128 bytes.
constexpr uint32_t kBlockHeaderSize = 16;
constexpr uint32_t kBlockHeaderSizeAt = 0;       // u32
constexpr uint32_t kBlockCompressedSizeAt = 8;   // u32
constexpr uint32_t kBlockUncompressedSizeAt = 12;  // u32
// A compressed size of this value marks a stored (uncompressed) payload.
constexpr uint32_t kStoredPayload = 32000;
constexpr uint32_t kBlockAlignment = 128;

}  // namespace qorin::entry
