#pragma once
// The entry of a path's hashes in a loaded index. Both segments stop a walk at
// the first record not below the hashes asked for; where the index order says
// a segment is sorted that record is found by halving instead, which gives the
// same record (the first of equal ones) in logarithmic time.
#include <cstdint>

#include "archive/ArchiveKey.h"
#include "archive/IndexOrder.h"
#include "platform/core/ByteView.h"

namespace qorin {

// The entry's byte offset in its dat file (0 when not found) and its dat
// number (0 when not found). Only the key's three hashes are used. With a
// default IndexOrder (nothing known sorted) every segment is walked.
uint32_t lookUpEntry(ByteView index, uint32_t variant, const IndexOrder& order, const ArchiveKey& key,
                     uint32_t& datNumber);

}  // namespace qorin
