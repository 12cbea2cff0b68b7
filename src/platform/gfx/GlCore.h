#pragma once
// What every object of one device shares: the OpenGL context, the lost flag,
// and the translated shaders and linked programs. Objects hold it by
// shared_ptr so the context lives until the last texture, buffer or shader
// made on it is gone.
#include <epoxy/gl.h>

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ByteBuffer.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlProgramCache.h"
#include "platform/shader/ShaderTranslator.h"

struct SDL_Window;

namespace qorin::gfx {

// An OpenGL 4.5 core context, headless (EGL) or on an SDL window.
class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool makeCurrent() = 0;
  // Windowed contexts show their default framebuffer; headless ones do nothing.
  virtual void swap() {}
  virtual SDL_Window* window() const { return nullptr; }
  // The size of the window's drawable (0 x 0 headless).
  virtual void drawableSize(int& width, int& height) const {
    width = 0;
    height = 0;
  }
};

class DeviceCore {
 public:
  explicit DeviceCore(std::unique_ptr<GlContext> context) : context_(std::move(context)) {}
  ~DeviceCore();

  // Makes this device's context current when another one is.
  void makeCurrent();
  GlContext& context() { return *context_; }

  bool lost = false;
  bool robust = false;
  // Objects made on this core and not yet destroyed (programs are counted
  // from the cache below).
  LiveObjectCounts live;
  DeviceWorkTimes times;
  bool s3tc = false;  // the driver takes DXT blocks as they are

  // Translations and linked programs by bytecode, shared by every shader made
  // from the same bytecode and kept a while after the last one goes.
  GlProgramCache programCache;
  // The shader code of a shader object going away (makes the context current
  // first: a dropped code deletes its programs).
  void releaseShaderCode(uint64_t id);

  // Zero-filled bytes for a locked texture level. One buffer is kept from
  // lock to lock: a level of a large texture is megabytes, and fresh pages
  // each cost a fault when first written, several times what zeroing pages
  // already in use costs.
  ByteBuffer takeStaging(size_t size);
  void giveBackStaging(ByteBuffer bytes);

 private:
  std::unique_ptr<GlContext> context_;
  ByteBuffer spareStaging_;
};

using CorePtr = std::shared_ptr<DeviceCore>;

// Adds the wall time of its own life to one of the core's work times.
class WorkTimer {
 public:
  explicit WorkTimer(int64_t& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  ~WorkTimer() {
    total_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
  }
  WorkTimer(const WorkTimer&) = delete;
  WorkTimer& operator=(const WorkTimer&) = delete;

 private:
  int64_t& total_;
  std::chrono::steady_clock::time_point start_;
};

// Makes a context: window null gives a headless EGL context. software false
// accepts only a hardware driver, true only a software rasteriser (with the
// hardware one as a last resort if no software one can be found). Null and
// the reason in error on failure.
std::unique_ptr<GlContext> createGlContext(SDL_Window* window, bool software, std::string& error);

// True for the renderers that draw on the CPU.
bool isSoftwareRenderer(const std::string& renderer);

}  // namespace qorin::gfx
