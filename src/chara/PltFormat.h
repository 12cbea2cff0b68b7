#pragma once
// The animation load table (".plt"): a 16-byte header, the animation
// records, the owner records (each with one bit per group of four animation
// records), the redirect records, then the folder and name string areas at
// the offsets the header gives. All little-endian. The reader and the writer
// under tools/ share these numbers.
#include <cstddef>
#include <cstdint>

namespace qorin::plt {

constexpr size_t kAnimationCountAt = 0;  // u16
constexpr size_t kOwnerCountAt = 2;      // u16
constexpr size_t kUnreadWordAt = 4;      // u32, not read
constexpr size_t kFolderAreaAt = 8;      // u32 offset from the start of the file
constexpr size_t kNameAreaAt = 12;       // u32 offset from the start of the file
constexpr size_t kHeaderSize = 16;

// An animation record.
constexpr size_t kAnimationSize = 8;
constexpr size_t kAnimationFlagsAt = 0;   // u32
constexpr size_t kAnimationFolderAt = 4;  // u16 offset in the folder area
constexpr size_t kAnimationNameAt = 6;    // u16 offset in the name area
// Flag bits of an animation record.
constexpr uint32_t kListedForOwners = 1u << 0;  // read when the owner has an owner record
constexpr uint32_t kHumanBit = 1u << 2;
constexpr uint32_t kDemihumanBit = 1u << 3;
constexpr uint32_t kMonsterBit = 1u << 4;
constexpr uint32_t kGeneralBit = 1u << 5;
// Any of these bits makes a record apply to an owner without an owner record.
constexpr uint32_t kAppliesWithoutOwner = 0x0FE3;

// An owner record.
constexpr size_t kOwnerSize = 72;
constexpr size_t kOwnerIdAt = 0;              // u16
constexpr size_t kOwnerKindAt = 2;            // u16 table kind
constexpr size_t kOwnerSetAt = 4;             // u16 animation set number
constexpr size_t kOwnerFirstRedirectAt = 6;   // u16 first redirect group
constexpr size_t kOwnerGroupBitsAt = 8;       // bit g of byte g / 8, low bit first
constexpr size_t kOwnerGroupBitsSize = 64;
constexpr uint32_t kRecordsPerGroup = 4;
constexpr uint32_t kGroupBitCount = kOwnerGroupBitsSize * 8;

// A redirect record: four i16.
constexpr size_t kRedirectSize = 8;
constexpr size_t kRedirectOwnerIdAt = 0;
constexpr size_t kRedirectKindAt = 2;
constexpr size_t kRedirectSetAt = 4;
constexpr size_t kRedirectFolderAt = 6;  // offset in the folder area

constexpr uint64_t animationAt(uint64_t r) { return kHeaderSize + kAnimationSize * r; }
constexpr uint64_t ownersAt(uint64_t animationCount) { return animationAt(animationCount); }

}  // namespace qorin::plt
