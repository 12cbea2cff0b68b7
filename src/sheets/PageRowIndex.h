#pragma once
// The row index of a page file: 8-byte records (row id, row offset) from
// byte 32, as many as the index size at byte 8 says and the page holds.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

// Number of row index records whose bytes exist in the page.
uint32_t pageRowCount(ByteView page);
// The row id of record i (i below pageRowCount).
uint32_t pageRowId(ByteView page, uint32_t i);

// The offset of the first record listing rowId. False when no record lists it
// or the first one that does gives offset 0.
bool findRowOffset(ByteView page, uint32_t rowId, uint32_t& offset);

}  // namespace qorin
