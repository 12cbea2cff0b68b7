// The adapter object: makes devices on a window or headless, and the D3DX
// texture helper.
#include <epoxy/egl.h>
#include <SDL.h>

#include <new>

#include "platform/gfx/GlDevice.h"
#include "platform/gfx/TextureFormats.h"

namespace qorin::gfx {

namespace {

// The one Direct3D implementation here: each device it makes sits on its own OpenGL context, and
// the reason the last CreateDevice failed is kept for lastError().
class GlDirect3D : public Direct3D {
 public:
  // Only the default adapter is answered. The fallback is 1024x1024 at 60 Hz in X8R8G8B8; when SDL
  // video is up and display 0 can be queried, its width, height and refresh rate replace the
  // fallback's, but the format stays X8R8G8B8.
  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
    if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{1024, 1024, 60, D3DFMT_X8R8G8B8};
    SDL_DisplayMode desktop;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      mode->Width = uint32_t(desktop.w);
      mode->Height = uint32_t(desktop.h);
      mode->RefreshRate = uint32_t(desktop.refresh_rate);
    }
    return D3D_OK;
  }

  // A window given here takes precedence over parameters->hDeviceWindow. Whether the REF type was
  // asked for is passed on to createGlContext as a flag. On any failure *device stays null and
  // lastError_ holds the reason.
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, SDL_Window* window, uint32_t,
                       D3DPRESENT_PARAMETERS* parameters, Device** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!parameters || adapter != D3DADAPTER_DEFAULT || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF)) {
      lastError_ = "invalid device request";
      return D3DERR_INVALIDCALL;
    }
    SDL_Window* target = window ? window : parameters->hDeviceWindow;
    std::string error;
    auto context = createGlContext(target, type == D3DDEVTYPE_REF, error);
    if (!context) {
      lastError_ = error;
      return D3DERR_NOTAVAILABLE;
    }
    GlDevice* made = GlDevice::create(std::move(context), *parameters, error);
    if (!made) {
      lastError_ = error;
      return D3DERR_NOTAVAILABLE;
    }
    // Cleared on success, so lastError() only ever describes the most recent call.
    lastError_.clear();
    *device = made;
    return D3D_OK;
  }

  const std::string& lastError() const override { return lastError_; }

 private:
  std::string lastError_;
};

}  // namespace

// Null when the SDK version differs, when there is neither EGL client support nor SDL video, or
// when allocation fails; otherwise the caller owns the new object.
Direct3D* Direct3DCreate9(uint32_t sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  // Without EGL client support and without SDL video there is nothing to draw with.
  if (!eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS) && !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  return new (std::nothrow) GlDirect3D();
}

HRESULT D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Texture** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0) width = 256;  // D3DX's default size
  if (height == 0) height = 256;
  return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

// Tries HAL first, then REF. Each failure's reason is appended, so when both fail the error reads
// "reason from HAL; reason from REF". error may be null.
RefPtr<Device> createHeadlessDevice(uint32_t width, uint32_t height, std::string* error) {
  RefPtr<Direct3D> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  if (!d3d) {
    if (error) *error = "no OpenGL platform (EGL) is available";
    return {};
  }
  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferCount = 1;
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  RefPtr<Device> device;
  std::string reasons;
  for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
    if (SUCCEEDED(d3d->CreateDevice(D3DADAPTER_DEFAULT, type, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &parameters, device.put()))) {
      return device;
    }
    if (!reasons.empty()) reasons += "; ";
    reasons += d3d->lastError();
  }
  if (error) *error = reasons;
  return {};
}

}  // namespace qorin::gfx
