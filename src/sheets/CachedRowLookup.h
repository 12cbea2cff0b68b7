#pragma once
// Row search in pages held by the archive's file cache. A page's row index is
// walked once and kept sorted, so each later cell read finds its row by binary
// search instead of a walk over the whole page. Results are those of
// findRowOffset: the first record that lists the id.
#include <cstdint>

#include "platform/core/ByteView.h"

namespace qorin {

// page must be bytes returned by readFileCached (they stay put until the
// archive is reset, which this notices).
bool findCachedRowOffset(ByteView page, uint32_t rowId, uint32_t& offset);

}  // namespace qorin
