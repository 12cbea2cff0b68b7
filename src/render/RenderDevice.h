#pragma once
// The viewer's single device (one per process context): made once on the view
// window (or headless when no window is given), released after the message
// loop. Every resource reaches
// it through renderDevice(), which is null until createDevice succeeds.
#include <cstdint>

#include "platform/gfx/Device.h"

struct SDL_Window;

namespace qorin {

// The settings file the device step reads and writes.
constexpr const char* kDeviceSettingsFile = "./qorintool.ini";

// The back buffer's side the device is made with.
constexpr uint32_t kDefaultBackBufferSize = 1024;

// Whether making the device writes the settings file's GENERIC/LEVEL: the
// viewer's window does; the commands without a window and the tools leave
// the user's files alone.
enum class DeviceSettingsWrite { Leave, Write };

// 1 on success or when the device already exists, 0 on failure. window null
// makes a headless device (the `render` and `info` commands, tests). The
// window must have been made with SDL_WINDOW_OPENGL.
int createDevice(SDL_Window* window, DeviceSettingsWrite settings = DeviceSettingsWrite::Leave);
void releaseDevice();

// The device, or null before createDevice succeeded / after releaseDevice.
gfx::Device* renderDevice();
// The presentation parameters in use (zeros before the device exists).
const gfx::D3DPRESENT_PARAMETERS& presentParameters();
// Why the last createDevice failed (empty after success).
const std::string& deviceFailureReason();

// Present with the viewer's failure messages (a lost device, any other
// failure); returns Present's result.
gfx::HRESULT presentFrame();

// The per-frame targets: the 512 x 512 A16B16G16R16 normal texture with its
// full mip chain (render target) and its 512 x 512 D16 depth surface.
constexpr uint32_t kNormalTargetSize = 512;
gfx::HRESULT createNormalTexture(gfx::Texture** texture);
gfx::HRESULT createNormalDepthSurface(gfx::Surface** surface);

}  // namespace qorin
