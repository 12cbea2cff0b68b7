#pragma once
#include <cstdint>

namespace qorin {

// The archive's path hash: CRC-32 (reflected polynomial 0xEDB88320) started at
// 0xFFFFFFFF with no final inversion, ASCII upper case folded to lower case
// before each byte enters. A length below 1 gives 0xFFFFFFFF.
uint32_t archiveHash(const void* bytes, int length);

}  // namespace qorin
