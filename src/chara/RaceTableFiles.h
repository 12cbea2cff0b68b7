#pragma once
// The cache slot of one race table file: read whole on first use, kept, and
// tried again at the next use when the read failed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.h"
#include "platform/core/ByteView.h"

namespace qorin::detail {

struct TableSlot {
  bool loaded = false;
  ByteBuffer bytes;
};

// The slot's bytes, reading path when the slot is empty; an empty view when
// the file cannot be read.
ByteView loadTable(TableSlot& slot, const std::string& path);

// The same with the path made only when the slot has to be read: the lookups
// of every frame then format no path.
template <typename MakePath>
ByteView loadTableAt(TableSlot& slot, MakePath&& makePath) {
  if (slot.loaded) return ByteView(slot.bytes.data(), slot.bytes.size());
  return loadTable(slot, makePath());
}

}  // namespace qorin::detail
