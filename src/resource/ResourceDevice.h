#pragma once
// The device the resources make their textures, buffers and shaders on, and
// set their state on. Null until the renderer hands its device over; every
// resource checks it before making an object.
#include "platform/gfx/Device.h"

namespace qorin {

gfx::Device* resourceDevice();
// Not owned: the renderer keeps the device alive while it is set.
void setResourceDevice(gfx::Device* device);

}  // namespace qorin
