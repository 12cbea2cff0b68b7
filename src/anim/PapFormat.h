#pragma once
// The ".pap" animation file's header and its table of animation entries
// (name and two extra words each) before the Havok block. The reader and the
// writer under tools/ share these numbers.
#include <cstdint>

namespace qorin::pap {

constexpr uint32_t kHeader4At = 0x04;        // u16, not interpreted
constexpr uint32_t kHeader6At = 0x06;        // u16, not interpreted
constexpr uint32_t kEntryCountAt = 0x08;     // u16
constexpr uint32_t kSkeletonIdAt = 0x0A;     // u16
constexpr uint32_t kSkeletonTypeAt = 0x0C;   // u16
constexpr uint32_t kInfoOffsetAt = 0x0E;     // u32: the entry table
constexpr uint32_t kHavokOffsetAt = 0x12;    // u16: the Havok block
constexpr uint32_t kThirdOffsetAt = 0x16;    // u16
constexpr uint32_t kHeaderSize = 0x1A;       // where our writer puts the entry table

// Entry: the name (NUL-padded), then two u32 words.
constexpr uint32_t kEntryNameAt = 0;
constexpr uint32_t kEntryExtraAt = 32;  // two u32

}  // namespace qorin::pap
