#include "resource/ResourceDevice.h"

namespace qorin {

namespace {
gfx::Device* g_device = nullptr;
}

gfx::Device* resourceDevice() { return g_device; }
void setResourceDevice(gfx::Device* device) { g_device = device; }

}  // namespace qorin
