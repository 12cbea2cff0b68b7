#pragma once
// The state of the keyboard as GetAsyncKeyState gives it: whether a key is held
// right now, asked of a source the window hands to whoever reads the keys.
#include <functional>

namespace qorin {

// Virtual key codes the viewer asks about (the Windows numbering).
enum VirtualKey : int {
  kVkShift = 0x10,
  kVk0 = 0x30,  // '0' to '9' are 0x30 to 0x39
  kVkLeftShift = 0xA0,
  kVkRightShift = 0xA1,
};

// True while the key is held.
using KeySource = std::function<bool(int virtualKey)>;

}  // namespace qorin
