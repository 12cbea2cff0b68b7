#pragma once
// The cache slot of one race table file: read whole on first use, kept, and
// tried again at the next use when the read failed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ByteView.h"

namespace qorin::detail {

struct TableSlot {
  bool loaded = false;
  std::vector<uint8_t> bytes;
};

// The slot's bytes, reading path when the slot is empty; an empty view when
// the file cannot be read.
ByteView loadTable(TableSlot& slot, const std::string& path);

}  // namespace qorin::detail
