#pragma once
// Whether the records of a loaded index are in ascending hash order, checked
// once when the index is loaded. A lookup may halve its way through a sorted
// segment and reach the record a walk from the start would stop at; a segment
// out of order (a damaged or foreign file) is walked, so the answer never
// depends on which way it was found.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

struct IndexOrder {
  bool foldersSorted = false;  // index: folder records ascending by folder hash
  bool filesSorted = false;    // index: file records by (folder hash, file hash); index2: by full-path hash
};

// The order of an index of the given variant (1: index, 2: index2). Nothing
// is sorted for any other variant.
IndexOrder checkIndexOrder(ByteView index, uint32_t variant);

}  // namespace qorin
