/*
 * Holds the resource device in a slot of the current process context, so each context has its own
 * pointer, null until set.
 */
#include "resource/ResourceDevice.h"

#include "platform/core/ProcessContext.h"

namespace qorin {

namespace {
struct DeviceSlot {
  gfx::Device* device = nullptr;
};
}  // namespace

gfx::Device* resourceDevice() { return currentContext().get<DeviceSlot>().device; }
void setResourceDevice(gfx::Device* device) { currentContext().get<DeviceSlot>().device = device; }

}  // namespace qorin
