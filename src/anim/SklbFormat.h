#pragma once
// The ".sklb" skeleton file's header: "blks", a version word, then one of two
// layouts by that version, each giving where the Havok block starts, the
// skeleton's key and the four mapped keys. The reader and the writer under
// tools/ share these numbers.
#include <cstdint>

namespace qorin::sklb {

constexpr uint32_t kVersionAt = 0x04;  // u32
constexpr uint32_t kVersion0031 = 0x31333030;

// Layout "0031" (u32 fields), 0x30 bytes.
constexpr uint32_t k0031SecondOffsetAt = 0x08;
constexpr uint32_t k0031HavokOffsetAt = 0x0C;
constexpr uint32_t k0031SkeletonKeyAt = 0x14;
constexpr uint32_t k0031MappedKeysAt = 0x18;  // four u32
constexpr uint32_t k0031HeaderSize = 0x30;

// Every other version (u16 offsets, u32 keys), 0x20 bytes.
constexpr uint32_t kSecondOffsetAt = 0x08;   // u16
constexpr uint32_t kHavokOffsetAt = 0x0A;    // u16
constexpr uint32_t kSkeletonKeyAt = 0x0C;    // u32
constexpr uint32_t kMappedKeysAt = 0x10;     // four u32
constexpr uint32_t kHeaderSize = 0x20;

constexpr int kMappedKeyCount = 4;

}  // namespace qorin::sklb
