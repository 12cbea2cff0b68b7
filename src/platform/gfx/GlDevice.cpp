// The device: its creation on a context, constant blocks, Present and
// reading surfaces back. Resources, pipeline state and drawing have files of
// their own.
#include "platform/gfx/GlDevice.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/WindowPresentHook.h"

namespace qorin::gfx {

namespace {

constexpr GLuint kDeviceBlockBinding = 6;

// A software rasteriser (llvmpipe) allocates and frees megabytes of vertex
// data at every draw. glibc gives the free top of its heap back to the kernel
// once more than its trim threshold lies there (128 KiB until a large block
// has happened to be freed), so every draw faulted those pages in again: a
// frame of a large character took twice the CPU. Fixed thresholds keep such
// blocks in the heap between draws; files and levels larger than the mmap
// threshold still come and go as mappings.
void keepDriverScratchResident() {
#ifdef __GLIBC__
  static const bool tuned = [] {
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    return true;
  }();
  (void)tuned;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------
// Constant blocks

void GlDevice::ConstantBlock::write(uint32_t offset, const void* data, uint32_t size) {
  std::memcpy(bytes.data() + offset, data, size);
  if (dirtyBegin == dirtyEnd) {
    dirtyBegin = offset;
    dirtyEnd = offset + size;
  } else {
    dirtyBegin = std::min(dirtyBegin, offset);
    dirtyEnd = std::max(dirtyEnd, offset + size);
  }
}

bool GlDevice::ConstantBlock::upload() {
  if (dirtyBegin == dirtyEnd) return false;
  // One call for everything changed since the last draw.
  glNamedBufferSubData(buffer, dirtyBegin, dirtyEnd - dirtyBegin, bytes.data() + dirtyBegin);
  dirtyBegin = dirtyEnd = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Creation

GlDevice* GlDevice::create(std::unique_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& parameters,
                           std::string& error) {
  keepDriverScratchResident();
  auto core = std::make_shared<DeviceCore>(std::move(context));
  auto* device = new (std::nothrow) GlDevice(core);
  if (!device) {
    error = "out of memory";
    return nullptr;
  }
  if (!device->init(parameters, error)) {
    device->Release();
    return nullptr;
  }
  return device;
}

bool GlDevice::init(const D3DPRESENT_PARAMETERS& parameters, std::string& error) {
  core_->makeCurrent();
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return std::string(s ? reinterpret_cast<const char*>(s) : "");
  };
  info_.vendor = text(GL_VENDOR);
  info_.renderer = text(GL_RENDERER);
  info_.version = text(GL_VERSION);
  info_.software = isSoftwareRenderer(info_.renderer);
  info_.windowed = core_->context().window() != nullptr;
  GLint flags = 0;
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  core_->robust = (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) != 0;
  core_->s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");

  // Direct3D's depth range. The vertex shaders turn y over, so surfaces
  // keep their top row first, exactly as textures are laid out. (The
  // upper-left clip origin would do the same, but the rasteriser then
  // settles pixel centres lying exactly on an edge the other way round from
  // Direct3D's top-left rule once the picture sits exactly half a pixel off.)
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);

  parameters_ = parameters;
  uint32_t width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
  if (width == 0 || height == 0) {
    int w = 0, h = 0;
    core_->context().drawableSize(w, h);
    width = w > 0 ? uint32_t(w) : 1024;
    height = h > 0 ? uint32_t(h) : 1024;
  }
  parameters_.BackBufferWidth = width;
  parameters_.BackBufferHeight = height;

  if (!makeBackBuffer(width, height)) {
    error = "the back buffer could not be made";
    return false;
  }

  glCreateFramebuffers(1, &framebuffer_);
  glCreateFramebuffers(1, &readFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glCreateVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);

  const uint32_t sizes[kBlockCount] = {kVsFloatRegisters * 16, kPsFloatRegisters * 16, kIntRegisters * 16,
                                       kIntRegisters * 16,     kBoolRegisters * 16,    kBoolRegisters * 16};
  for (int i = 0; i < kBlockCount; ++i) {
    ConstantBlock& block = constants_[i];
    block.bytes.assign(sizes[i], 0);
    glCreateBuffers(1, &block.buffer);
    glNamedBufferStorage(block.buffer, sizes[i], block.bytes.data(), GL_DYNAMIC_STORAGE_BIT);
    glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), block.buffer);
  }
  glCreateBuffers(1, &deviceBlock_);
  glNamedBufferStorage(deviceBlock_, 16, nullptr, GL_DYNAMIC_STORAGE_BIT);
  glBindBufferBase(GL_UNIFORM_BUFFER, kDeviceBlockBinding, deviceBlock_);

  glCreateSamplers(GLsizei(kUnits), samplers_.data());
  for (uint32_t unit = 0; unit < kUnits; ++unit) {
    auto& s = samplerStates_[unit];
    s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
    applySampler(unit);
    glBindSampler(unit, samplers_[unit]);
  }

  renderStates_[D3DRS_ZENABLE] = parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  renderStates_[D3DRS_FILLMODE] = D3DFILL_SOLID;
  renderStates_[D3DRS_ZWRITEENABLE] = 1;
  renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  renderStates_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  renderStates_[D3DRS_LIGHTING] = 1;
  renderStates_[D3DRS_COLORWRITEENABLE] = 0xF;
  renderStates_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  renderStates_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  renderStates_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_ZWRITEENABLE, D3DRS_CULLMODE, D3DRS_ZFUNC,
                                   D3DRS_ALPHABLENDENABLE, D3DRS_COLORWRITEENABLE}) {
    applyRenderState(state);
  }
  applyBlend();

  renderTarget_ = backBuffer_;
  depthSurface_ = autoDepth_;
  viewport_ = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  targetsDirty_ = true;
  viewportDirty_ = true;
  return true;
}

bool GlDevice::makeBackBuffer(uint32_t width, uint32_t height) {
  while (glGetError() != GL_NO_ERROR) {
  }
  D3DSURFACE_DESC desc;
  desc.Format = parameters_.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Width = width;
  desc.Height = height;
  GLuint colour = 0;
  glCreateRenderbuffers(1, &colour);
  glNamedRenderbufferStorage(colour, GL_RGBA8, GLsizei(width), GLsizei(height));
  backBuffer_ = RefPtr<GlSurface>(new GlSurface(core_, colour, desc));
  if (parameters_.EnableAutoDepthStencil) {
    D3DSURFACE_DESC depthDesc = desc;
    depthDesc.Format = D3DFMT_D16;
    depthDesc.Usage = D3DUSAGE_DEPTHSTENCIL;
    GLuint depth = 0;
    glCreateRenderbuffers(1, &depth);
    glNamedRenderbufferStorage(depth, GL_DEPTH_COMPONENT16, GLsizei(width), GLsizei(height));
    autoDepth_ = RefPtr<GlSurface>(new GlSurface(core_, depth, depthDesc));
  }
  parameters_.BackBufferWidth = width;
  parameters_.BackBufferHeight = height;
  return glGetError() == GL_NO_ERROR;
}

HRESULT GlDevice::ResizeBackBuffer(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  if (core_->lost) return D3DERR_DEVICELOST;
  if (width == parameters_.BackBufferWidth && height == parameters_.BackBufferHeight) return D3D_OK;
  const RefPtr<GlSurface> oldColour = backBuffer_, oldDepth = autoDepth_;
  const uint32_t oldWidth = parameters_.BackBufferWidth, oldHeight = parameters_.BackBufferHeight;
  if (!makeBackBuffer(width, height)) {
    backBuffer_ = oldColour;
    autoDepth_ = oldDepth;
    parameters_.BackBufferWidth = oldWidth;
    parameters_.BackBufferHeight = oldHeight;
    return E_OUTOFMEMORY;
  }
  if (renderTarget_.get() == oldColour.get()) renderTarget_ = backBuffer_;
  if (depthSurface_.get() == oldDepth.get()) depthSurface_ = autoDepth_;
  viewport_ = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  targetsDirty_ = true;
  viewportDirty_ = true;
  return D3D_OK;
}

GlDevice::~GlDevice() {
  core_->makeCurrent();
  for (uint32_t unit = 0; unit < kUnits; ++unit) glBindTextureUnit(unit, 0);
  glDeleteSamplers(GLsizei(kUnits), samplers_.data());
  for (ConstantBlock& block : constants_) glDeleteBuffers(1, &block.buffer);
  glDeleteBuffers(1, &deviceBlock_);
  glDeleteVertexArrays(1, &vertexArray_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteFramebuffers(1, &readFramebuffer_);
  // The bound objects (RefPtr members) are released after this body; each
  // makes the context current itself.
}

LiveObjectCounts GlDevice::liveObjects() const {
  LiveObjectCounts live = core_->live;
  live.programs = core_->programCache.programCount();
  return live;
}

HRESULT GlDevice::Present(const void*, const void*, SDL_Window*, const void*) {
  core_->makeCurrent();
  if (!core_->lost && core_->robust && glGetGraphicsResetStatus() != GL_NO_ERROR) core_->lost = true;
  if (core_->lost) return D3DERR_DEVICELOST;
  GlContext& context = core_->context();
  if (context.window()) {
    int width = 0, height = 0;
    context.drawableSize(width, height);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer_->name());
    glNamedFramebufferReadBuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0);
    // The back buffer's top row is row 0; the window's is its last row:
    // stretch and flip in one blit.
    PresentArea area{0, 0, width, height};
    if (windowPresentHook().area) area = windowPresentHook().area(width, height);
    glBlitNamedFramebuffer(readFramebuffer_, 0, 0, 0, GLint(parameters_.BackBufferWidth),
                           GLint(parameters_.BackBufferHeight), area.x, area.y + area.height, area.x + area.width,
                           area.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (windowPresentHook().beforeSwap) windowPresentHook().beforeSwap();
    context.swap();
  } else {
    // Headless: the frame is finished when Present returns, so readers and
    // timings see all of it.
    glFinish();
  }
  return D3D_OK;
}

HRESULT GlDevice::ReadSurfacePixels(Surface* surface, PixelImage& out) {
  auto* s = static_cast<GlSurface*>(surface);
  if (!s) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  const D3DSURFACE_DESC& desc = s->desc();
  out.width = desc.Width;
  out.height = desc.Height;
  out.rgba.assign(size_t(desc.Width) * desc.Height * 4, 0.0f);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (s->kind() == GlSurface::Kind::Renderbuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (s->isDepth()) {
      std::vector<float> depth(size_t(desc.Width) * desc.Height);
      glNamedFramebufferRenderbuffer(readFramebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s->name());
      glReadPixels(0, 0, GLsizei(desc.Width), GLsizei(desc.Height), GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
      for (size_t i = 0; i < depth.size(); ++i) out.rgba[i * 4] = depth[i];
    } else {
      glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s->name());
      glNamedFramebufferReadBuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0);
      glReadPixels(0, 0, GLsizei(desc.Width), GLsizei(desc.Height), GL_RGBA, GL_FLOAT, out.rgba.data());
      if (desc.Format == D3DFMT_X8R8G8B8) {
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 1.0f;
      }
    }
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glNamedFramebufferRenderbuffer(readFramebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  } else {
    glGetTextureImage(s->name(), GLint(s->level()), GL_RGBA, GL_FLOAT, GLsizei(out.rgba.size() * sizeof(float)),
                      out.rgba.data());
    // Reading back skips the texture's swizzle: give what a shader samples.
    if (const FormatInfo* info = findFormat(desc.Format)) {
      for (size_t i = 0; i < out.rgba.size(); i += 4) {
        float texel[4] = {out.rgba[i], out.rgba[i + 1], out.rgba[i + 2], out.rgba[i + 3]};
        for (int c = 0; c < 4; ++c) {
          switch (info->swizzle[c]) {
            case GL_RED: out.rgba[i + c] = texel[0]; break;
            case GL_GREEN: out.rgba[i + c] = texel[1]; break;
            case GL_BLUE: out.rgba[i + c] = texel[2]; break;
            case GL_ALPHA: out.rgba[i + c] = texel[3]; break;
            case GL_ZERO: out.rgba[i + c] = 0.0f; break;
            default: out.rgba[i + c] = 1.0f; break;
          }
        }
      }
    }
  }
  return D3D_OK;
}

}  // namespace qorin::gfx
