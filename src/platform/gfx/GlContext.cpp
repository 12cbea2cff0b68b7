// OpenGL 4.5 core contexts: headless through EGL's device platform (or the
// surfaceless one), windowed through SDL.
#include <epoxy/egl.h>
#include <SDL.h>

#include <cstring>

#include "platform/gfx/GlCore.h"

namespace qorin::gfx {

namespace {

// The context made current last, so switching between devices is cheap.
const GlContext* gCurrent = nullptr;

// Matches whole space-separated names only. With list "EGL_KHR_foo_bar EGL_KHR_foo" and name
// "EGL_KHR_foo", the hit at 0 is rejected because it is followed by '_'. The search then resumes
// past it and accepts the hit at 16, which follows a space and ends at the terminator. A null
// list, as from a failed query, gives false.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t length = std::strlen(name);
  // Stepping by the name's length after a rejected hit cannot skip a valid one: a whole-token
  // match cannot start inside the rejected match.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
    bool startOk = p == list || p[-1] == ' ';
    bool endOk = p[length] == ' ' || p[length] == '\0';
    if (startOk && endOk) return true;
  }
  return false;
}

// Returns an empty string when glGetString gives null, so the error messages below can concatenate
// it without checking.
std::string glString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Checks the context made current: OpenGL 4.5 at least, and a renderer of the
// wanted kind.
bool acceptContext(bool software, bool lastResort, std::string& error) {
  // epoxy reports the version as major times ten plus minor, so 4.5 is 45 and 4.6 is 46.
  if (epoxy_gl_version() < 45) {
    error = "OpenGL 4.5 is not available (version " + glString(GL_VERSION) + ")";
    return false;
  }
  // Three outcomes. A hardware request rejects a software renderer. A software request rejects a
  // hardware renderer unless it is the last resort. Every other pairing is accepted.
  bool isSoftware = isSoftwareRenderer(glString(GL_RENDERER));
  if (!software && isSoftware) {
    error = "no hardware OpenGL driver (only " + glString(GL_RENDERER) + ")";
    return false;
  }
  if (software && !isSoftware && !lastResort) {
    error = "not a software renderer: " + glString(GL_RENDERER);
    return false;
  }
  return true;
}

class EglContext : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLSurface surface, EGLContext context)
      : display_(display), surface_(surface), context_(context) {}
  ~EglContext() override {
    // Clears gCurrent before the object goes away. Otherwise a later context allocated at the same
    // address would pass the shortcut in makeCurrent without ever being bound.
    if (gCurrent == this) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      gCurrent = nullptr;
    }
    eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    // The display stays initialised: other devices may share it, and EGL
    // displays are process-wide.
  }
  bool makeCurrent() override {
    // The shortcut holds only while every switch goes through these makeCurrent methods; a context
    // bound any other way would leave gCurrent stale.
    if (gCurrent == this) return true;
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) return false;
    gCurrent = this;
    return true;
  }

 private:
  EGLDisplay display_;
  EGLSurface surface_;
  EGLContext context_;
};

class SdlContext : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlContext() override {
    // Only forgets the binding; the context is not unbound before deletion, unlike the EGL
    // destructor.
    if (gCurrent == this) gCurrent = nullptr;
    SDL_GL_DeleteContext(context_);
  }
  bool makeCurrent() override {
    if (gCurrent == this) return true;
    if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
    gCurrent = this;
    return true;
  }
  void swap() override { SDL_GL_SwapWindow(window_); }
  SDL_Window* window() const override { return window_; }
  void drawableSize(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

// The EGL displays to try for the wanted kind of driver: on the device
// platform, the devices that are (or are not) Mesa's software device; then the
// surfaceless platform, whose driver is whatever Mesa picks.
std::vector<EGLDisplay> candidateDisplays(bool software) {
  // Device-platform displays come first, then the surfaceless one. The surfaceless display is
  // appended for both kinds, so acceptContext's renderer check is what decides whether it
  // qualifies.
  std::vector<EGLDisplay> displays;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (hasExtension(clientExtensions, "EGL_EXT_device_enumeration") &&
      hasExtension(clientExtensions, "EGL_EXT_platform_device") && getPlatformDisplay) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    // At most 16 devices are enumerated; any beyond that are not tried.
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (queryDevices && queryString && queryDevices(16, devices, &count)) {
      for (EGLint i = 0; i < count; ++i) {
        bool isSoftware = hasExtension(queryString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software");
        if (isSoftware != software) continue;
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (display != EGL_NO_DISPLAY) displays.push_back(display);
      }
    }
  }
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") && getPlatformDisplay) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) displays.push_back(display);
  }
  return displays;
}

std::unique_ptr<GlContext> createEglContext(EGLDisplay display, bool software, bool lastResort,
                                            std::string& error) {
  EGLint major = 0, minor = 0;
  // Each attempt initialises its display; the EGL destructor never terminates it, so a display
  // initialised once stays initialised.
  if (!eglInitialize(display, &major, &minor)) {
    error = "EGL display could not be initialised";
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL has no desktop OpenGL";
    return nullptr;
  }
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  // With both extensions, config stays null and the context is bound with no surface. Otherwise a
  // 1x1 pbuffer exists only so the context has something to be current on; the device draws into
  // framebuffers of its own.
  bool surfaceless =
      hasExtension(extensions, "EGL_KHR_surfaceless_context") && hasExtension(extensions, "EGL_KHR_no_config_context");
  if (!surfaceless) {
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,     8,               EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
      error = "EGL has no pbuffer configuration for OpenGL";
      return nullptr;
    }
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    if (surface == EGL_NO_SURFACE) {
      error = "EGL pbuffer could not be made";
      return nullptr;
    }
  }
  // A robust context reports a driver reset, which is what a lost device is;
  // without robustness the context is still usable.
  const EGLint robustAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     4,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_CONTEXT_OPENGL_ROBUST_ACCESS,
                                     EGL_TRUE,
                                     EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY,
                                     EGL_LOSE_CONTEXT_ON_RESET,
                                     EGL_NONE};
  const EGLint plainAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,       4, EGL_CONTEXT_MINOR_VERSION, 5,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
  // The robust attributes are tried first; a driver that refuses them still gets a plain core
  // context.
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, robustAttributes);
  if (context == EGL_NO_CONTEXT) context = eglCreateContext(display, config, EGL_NO_CONTEXT, plainAttributes);
  if (context == EGL_NO_CONTEXT) {
    // Only the pbuffer needs freeing here. Past this point the EglContext owns both handles, and
    // returning nullptr destroys it and frees them.
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    error = "EGL could not make an OpenGL 4.5 core context";
    return nullptr;
  }
  auto result = std::make_unique<EglContext>(display, surface, context);
  if (!result->makeCurrent()) {
    error = "EGL context could not be made current";
    return nullptr;
  }
  // Must come after makeCurrent, since acceptContext queries the current context's strings.
  if (!acceptContext(software, lastResort, error)) return nullptr;
  return result;
}

std::unique_ptr<GlContext> createSdlContext(SDL_Window* window, bool software, std::string& error) {
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    error = "the window was not made for OpenGL";
    return nullptr;
  }
  // These attributes are SDL's global state, read by SDL_GL_CreateContext; they remain set for any
  // later context made through SDL.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    // The retry drops only the robustness request; version and profile stay as set above.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    context = SDL_GL_CreateContext(window);
  }
  if (!context) {
    error = std::string("SDL could not make an OpenGL 4.5 core context: ") + SDL_GetError();
    return nullptr;
  }
  auto result = std::make_unique<SdlContext>(window, context);
  if (!result->makeCurrent()) {
    error = std::string("SDL could not make the context current: ") + SDL_GetError();
    return nullptr;
  }
  // The window's own driver is the only one SDL offers: as the software
  // attempt it is accepted whatever it is.
  if (!acceptContext(software, true, error)) return nullptr;
  // Present waits for the display's refresh, as D3DPRESENT_INTERVAL_DEFAULT does.
  SDL_GL_SetSwapInterval(1);
  return result;
}

}  // namespace

bool isSoftwareRenderer(const std::string& renderer) {
  // A case-sensitive substring test, so a renderer string containing "llvmpipe" anywhere counts as
  // software.
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "lavapipe", "swrast"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

std::unique_ptr<GlContext> createGlContext(SDL_Window* window, bool software, std::string& error) {
  // A window always takes the SDL path; EGL is never tried for it.
  if (window) return createSdlContext(window, software, error);
  std::vector<EGLDisplay> displays = candidateDisplays(software);
  if (displays.empty()) {
    error = software ? "EGL offers no software device" : "EGL offers no hardware device";
    return nullptr;
  }
  // Each failed attempt overwrites error, so on failure it holds only the reason of the last
  // display tried.
  for (EGLDisplay display : displays) {
    if (auto context = createEglContext(display, software, false, error)) return context;
  }
  // The fallback enumerates hardware displays again, the surfaceless one included, and passes
  // lastResort so acceptContext lets a hardware renderer through.
  if (software) {
    // No software rasteriser: a working hardware context still draws.
    for (EGLDisplay display : candidateDisplays(false)) {
      if (auto context = createEglContext(display, true, true, error)) return context;
    }
  }
  return nullptr;
}

DeviceCore::~DeviceCore() {
  // Programs are deleted only when the context can be bound. The context itself is destroyed after
  // this body, when context_ goes.
  if (context_->makeCurrent()) programCache.deleteAllPrograms();
}

void DeviceCore::makeCurrent() { context_->makeCurrent(); }

// The largest level kept for the next lock; a bigger one is let go after its
// upload so a single huge texture does not hold its size for good.
constexpr size_t kKeptStagingBytes = size_t(32) << 20;

// Moving the spare out leaves the member empty, so two levels locked at once never share one
// buffer. The whole size is zeroed because reused bytes still hold the previous level's data.
ByteBuffer DeviceCore::takeStaging(size_t size) {
  ByteBuffer bytes = std::move(spareStaging_);
  spareStaging_ = ByteBuffer();
  bytes.resize(size);
  std::memset(bytes.data(), 0, size);
  return bytes;
}

void DeviceCore::giveBackStaging(ByteBuffer bytes) {
  // A returned buffer is kept only if its capacity is at most 32 MiB and larger than the spare
  // already held. Giving back 4 MiB while 16 MiB is held drops the 4 MiB buffer; a 64 MiB buffer
  // is always dropped.
  if (bytes.capacity() <= kKeptStagingBytes && bytes.capacity() > spareStaging_.capacity())
    spareStaging_ = std::move(bytes);
}

void DeviceCore::releaseShaderCode(uint64_t id) {
  // Releasing can delete linked programs, which needs this device's context bound rather than
  // whichever context was used last.
  makeCurrent();
  programCache.release(id);
}

}  // namespace qorin::gfx
