#pragma once
// The skeleton templates (".est"): a u32 count k, k u32 keys ((race code <<
// 16) + part id), then k u16 skeleton numbers in key order. All
// little-endian. The reader and the writer under tools/ share these numbers.
#include <cstddef>
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin::est {

constexpr size_t kCountAt = 0;  // u32
constexpr size_t kKeysAt = 4;
constexpr size_t kKeySize = 4;    // u32
constexpr size_t kValueSize = 2;  // u16

constexpr uint32_t key(uint32_t raceCode, uint32_t partId) { return (raceCode << 16) + partId; }
constexpr uint64_t keyAt(uint64_t i) { return kKeysAt + kKeySize * i; }
constexpr uint64_t valueAt(uint64_t count, uint64_t i) { return keyAt(count) + kValueSize * i; }

}  // namespace qorin::est
