// The viewer's device: made once with the fallbacks from hardware to the
// software rasteriser, released at the end; the per-frame targets; Present
// with the messages the user sees when it fails.
#include "render/RenderDevice.h"

#include <cstdio>

#include "platform/core/MessageBox.h"
#include "platform/core/ProcessContext.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Trace.h"

namespace qorin {

using namespace gfx;

namespace {

struct DeviceState {
  Direct3D* d3d = nullptr;
  Device* device = nullptr;
  bool created = false;
  D3DPRESENT_PARAMETERS parameters{};
  std::string failure;

  DeviceState() = default;
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;
  // A context that ends with its device still made drops it, without the
  // settings file being touched.
  ~DeviceState() {
    if (device) device->Release();
    if (d3d) d3d->Release();
  }
};

DeviceState& state() { return currentContext().get<DeviceState>(); }

void releaseDirect3D() {
  DeviceState& s = state();
  if (s.d3d) s.d3d->Release();
  s.d3d = nullptr;
}

}  // namespace

int createDevice(SDL_Window* window, DeviceSettingsWrite settings) {
  DeviceState& s = state();
  if (s.created) return 1;
  s.failure.clear();
  s.d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!s.d3d) {
    s.failure = "no OpenGL platform (EGL or SDL video) is available";
    return 0;
  }
  D3DDISPLAYMODE mode;
  if (FAILED(s.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
    s.failure = "the display mode could not be read";
    releaseDirect3D();
    return 0;
  }

  s.parameters = D3DPRESENT_PARAMETERS{};
  s.parameters.BackBufferWidth = kDefaultBackBufferSize;
  s.parameters.BackBufferHeight = kDefaultBackBufferSize;
  s.parameters.BackBufferFormat = D3DFMT_UNKNOWN;
  s.parameters.BackBufferCount = 1;
  s.parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  s.parameters.Windowed = 1;
  s.parameters.EnableAutoDepthStencil = 1;
  s.parameters.AutoDepthStencilFormat = D3DFMT_D16;
  s.parameters.hDeviceWindow = nullptr;
  s.parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

  // The level is carried over from the old section to the new one; it does
  // not choose anything.
  int level = getProfileInt("DIRECT3D", "LEVEL", 1, kDeviceSettingsFile);
  if (settings == DeviceSettingsWrite::Write) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", level);
    writeProfileString("GENERIC", "LEVEL", text, kDeviceSettingsFile);
  }

  // Hardware first, then the software rasteriser. The vertex processing flag
  // makes no difference on OpenGL; the order is kept so the attempts read
  // as they always have.
  struct Attempt {
    D3DDEVTYPE type;
    uint32_t behaviour;
  };
  const Attempt attempts[] = {
      {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
  };
  for (const Attempt& attempt : attempts) {
    D3DPRESENT_PARAMETERS parameters = s.parameters;
    if (SUCCEEDED(s.d3d->CreateDevice(D3DADAPTER_DEFAULT, attempt.type, window, attempt.behaviour, &parameters,
                                      &s.device))) {
      s.created = true;
      return 1;
    }
    s.failure = s.d3d->lastError();
  }
  releaseDirect3D();
  return 0;
}

void releaseDevice() {
  DeviceState& s = state();
  if (!s.created) return;
  if (s.device) s.device->Release();
  s.device = nullptr;
  releaseDirect3D();
  s.created = false;
}

Device* renderDevice() { return state().device; }

const D3DPRESENT_PARAMETERS& presentParameters() { return state().parameters; }

const std::string& deviceFailureReason() { return state().failure; }

HRESULT presentFrame() {
  Device* device = renderDevice();
  if (!device) return D3DERR_INVALIDCALL;
  HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
  if (hr == D3DERR_DEVICELOST) {
    showMessageBox("D3DERR_DEVICELOST", "VVV", kMbOk);
  } else if (FAILED(hr)) {
    char text[32];
    std::snprintf(text, sizeof(text), "hr=%08x", uint32_t(hr));
    showMessageBox(text, "Present", kMbOk);
  }
  return hr;
}

HRESULT createNormalTexture(Texture** texture) {
  return D3DXCreateTexture(renderDevice(), kNormalTargetSize, kNormalTargetSize, 0, D3DUSAGE_RENDERTARGET,
                           D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT, texture);
}

HRESULT createNormalDepthSurface(Surface** surface) {
  Device* device = renderDevice();
  if (!device || !surface) return D3DERR_INVALIDCALL;
  return device->CreateDepthStencilSurface(kNormalTargetSize, kNormalTargetSize, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                           0, 1, surface);
}

}  // namespace qorin
