#pragma once
// The state of the keyboard as GetAsyncKeyState gives it: whether a key is held
// right now. The window installs a source; without one no key is ever held.
#include <functional>

namespace qorin {

// Virtual key codes the viewer asks about (the Windows numbering).
enum VirtualKey : int {
  kVkShift = 0x10,
  kVk0 = 0x30,  // '0' to '9' are 0x30 to 0x39
  kVkLeftShift = 0xA0,
  kVkRightShift = 0xA1,
};

using KeySource = std::function<bool(int virtualKey)>;

bool isKeyDown(int virtualKey);
void setKeySource(KeySource source);

}  // namespace qorin
