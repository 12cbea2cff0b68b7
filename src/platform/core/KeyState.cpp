/*
 * Holds the key source in the current context and answers isKeyDown through it, reporting every
 * key as up while none is set.
 */
#include "platform/core/KeyState.h"

#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {
struct KeySourceSlot {
  KeySource source;
};
KeySource& source() { return currentContext().get<KeySourceSlot>().source; }
}  // namespace

bool isKeyDown(int virtualKey) { return source() ? source()(virtualKey) : false; }
void setKeySource(KeySource s) { source() = std::move(s); }

}  // namespace qorin
