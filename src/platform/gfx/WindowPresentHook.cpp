/*
 * Keeps one WindowPresentHook in the current process context: setting replaces the whole hook, and
 * reading returns a reference to that stored object.
 */
#include "platform/gfx/WindowPresentHook.h"

#include "platform/core/ProcessContext.h"

namespace qorin::gfx {
namespace {
WindowPresentHook& hook() { return currentContext().get<WindowPresentHook>(); }
}  // namespace

void setWindowPresentHook(WindowPresentHook h) { hook() = std::move(h); }
const WindowPresentHook& windowPresentHook() { return hook(); }

}  // namespace qorin::gfx
