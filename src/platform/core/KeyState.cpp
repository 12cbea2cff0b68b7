#include "platform/core/KeyState.h"

namespace qorin {
namespace {
KeySource& source() {
  static KeySource s;
  return s;
}
}  // namespace

bool isKeyDown(int virtualKey) { return source() ? source()(virtualKey) : false; }
void setKeySource(KeySource s) { source() = std::move(s); }
void resetKeySource() { source() = nullptr; }

}  // namespace qorin
