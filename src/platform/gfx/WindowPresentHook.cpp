#include "platform/gfx/WindowPresentHook.h"

namespace qorin::gfx {
namespace {
WindowPresentHook& hook() {
  static WindowPresentHook h;
  return h;
}
}  // namespace

void setWindowPresentHook(WindowPresentHook h) { hook() = std::move(h); }
const WindowPresentHook& windowPresentHook() { return hook(); }
void resetWindowPresentHook() { hook() = WindowPresentHook{}; }

}  // namespace qorin::gfx
