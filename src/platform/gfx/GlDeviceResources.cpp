// The device's resource creation and its render targets.
#include "platform/gfx/GlDevice.h"

#include <new>

#include "platform/core/Trace.h"

namespace qorin::gfx {

// ---------------------------------------------------------------------------
// Resources

HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, Texture** texture, void*) {
  // The texture classes check the remaining arguments and report through hr; *texture takes
  // whatever create returns.
  if (!texture) return D3DERR_INVALIDCALL;
  HRESULT hr = D3D_OK;
  *texture = GlTexture::create(core_, width, height, levels, usage, format, pool, hr);
  return hr;
}

HRESULT GlDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                      uint32_t usage, D3DFORMAT format, D3DPOOL pool, VolumeTexture** texture,
                                      void*) {
  if (!texture) return D3DERR_INVALIDCALL;
  HRESULT hr = D3D_OK;
  *texture = GlVolumeTexture::create(core_, width, height, depth, levels, usage, format, pool, hr);
  return hr;
}

namespace {

// Largest buffer the device makes: it bounds what a damaged size can ask for.
constexpr uint32_t kMaxBufferSize = 1u << 30;

// The storage of a vertex or index buffer of length bytes; 0 when the
// driver has no memory for it.
GLuint createBufferStorage(DeviceCore& core, uint32_t length) {
  // The GL calls below need this device's context to be current.
  core.makeCurrent();
  // Drains errors left by earlier calls so the check after the storage call sees only its own.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glCreateBuffers(1, &name);
  // Immutable storage of fixed size; the dynamic storage bit keeps glNamedBufferSubData allowed on
  // it.
  glNamedBufferStorage(name, length, nullptr, GL_DYNAMIC_STORAGE_BIT);
  if (glGetError() != GL_NO_ERROR) {
    // A failed allocation still made a name, which is deleted here so it is not left behind.
    glDeleteBuffers(1, &name);
    return 0;
  }
  return name;
}

}  // namespace

HRESULT GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL, VertexBuffer** buffer,
                                     void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // A length of zero or over 1 GiB is refused before any GL call.
  if (length == 0 || length > kMaxBufferSize) return D3DERR_INVALIDCALL;
  const GLuint name = createBufferStorage(*core_, length);
  if (!name) return D3DERR_OUTOFVIDEOMEMORY;
  // Uses nothrow new so that running out of memory becomes E_OUTOFMEMORY; the GL buffer is then
  // deleted, since no object owns it yet.
  auto* result = new (std::nothrow) GlVertexBuffer(core_, name, length);
  if (!result) {
    glDeleteBuffers(1, &name);
    return E_OUTOFMEMORY;
  }
  *buffer = result;
  return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL,
                                    IndexBuffer** buffer, void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Only 16- and 32-bit indices are allowed; DrawIndexedPrimitive picks the index size from this
  // format.
  if (length == 0 || length > kMaxBufferSize || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  const GLuint name = createBufferStorage(*core_, length);
  if (!name) return D3DERR_OUTOFVIDEOMEMORY;
  auto* result = new (std::nothrow) GlIndexBuffer(core_, name, length, format);
  if (!result) {
    glDeleteBuffers(1, &name);
    return E_OUTOFMEMORY;
  }
  *buffer = result;
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  // A null element array is refused; *declaration is already null for the caller.
  if (!elements) return D3DERR_INVALIDCALL;
  // At most 63 elements may come before the end marker; an array with no marker within 64 is
  // refused, which bounds the read.
  constexpr size_t kMaxElements = 64;
  std::vector<D3DVERTEXELEMENT9> list;
  for (size_t i = 0;; ++i) {
    if (i == kMaxElements) return D3DERR_INVALIDCALL;  // no end marker
    const D3DVERTEXELEMENT9& e = elements[i];
    // Stream 0xFF marks the end, as D3DDECL_END does; the marker itself is not stored.
    if (e.Stream == 0xFF) break;
    // Checked here so draws can index streams_ by element->Stream without a check; UNUSED elements
    // are kept and skipped at draw time.
    if (e.Stream >= kMaxVertexStreams || e.Type > D3DDECLTYPE_UNUSED || e.Usage > D3DDECLUSAGE_SAMPLE) {
      return D3DERR_INVALIDCALL;
    }
    list.push_back(e);
  }
  auto* result = new (std::nothrow) GlVertexDeclaration(core_, std::move(list));
  if (!result) return E_OUTOFMEMORY;
  *declaration = result;
  ++counters_.declarationsMade;
  return D3D_OK;
}

namespace {

// Translates the bytecode (once per distinct bytecode: the device's cache
// keeps the translation) and wraps it as the device's shader of the stage;
// bytecode of the other stage is refused like a malformed one.
template <typename Shader, typename Interface>
HRESULT createShader(const CorePtr& core, std::span<const uint32_t> function, shader::ShaderStage stage,
                     const char* stageName, const char* wrongStage, Interface** out) {
  // On any failure *out is left null.
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  std::string error;
  GlProgramCache::Code code;
  {
    WorkTimer timer(core->times.shaderTranslateNs);
    // The cache translates each distinct bytecode once and hands out a reference to it.
    code = core->programCache.acquire(function, error);
  }
  // Fails both when translation failed and when the bytecode belongs to the other stage.
  if (!code.translated || code.translated->stage != stage) {
    debugTrace("%hs shader not translated: %hs\r\n", stageName, code.translated ? wrongStage : error.c_str());
    // A translation of the wrong stage is given back here before the call fails.
    if (code.translated) core->releaseShaderCode(code.id);
    return D3DERR_INVALIDCALL;
  }
  // The id is read before code is moved into the shader, so it can still be released if allocation
  // fails.
  const uint64_t id = code.id;
  auto* result = new (std::nothrow) Shader(core, std::move(code));
  if (!result) {
    core->releaseShaderCode(id);
    return E_OUTOFMEMORY;
  }
  *out = result;
  return D3D_OK;
}

}  // namespace

HRESULT GlDevice::CreateVertexShader(std::span<const uint32_t> function, VertexShader** shader) {
  return createShader<GlVertexShader>(core_, function, shader::ShaderStage::Vertex, "Vertex", "not a vertex shader",
                                      shader);
}

HRESULT GlDevice::CreatePixelShader(std::span<const uint32_t> function, PixelShader** shader) {
  return createShader<GlPixelShader>(core_, function, shader::ShaderStage::Pixel, "Pixel", "not a pixel shader",
                                     shader);
}

HRESULT GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, uint32_t, int32_t, Surface** surface,
                                            void*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Only unmultisampled D16 is accepted, from 1 to 16384 on each side.
  if (format != D3DFMT_D16 || multiSample != D3DMULTISAMPLE_NONE || width == 0 || height == 0 || width > 16384 ||
      height > 16384) {
    return D3DERR_INVALIDCALL;
  }
  core_->makeCurrent();
  // Drains earlier errors so the check below sees only this allocation.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glCreateRenderbuffers(1, &name);
  glNamedRenderbufferStorage(name, GL_DEPTH_COMPONENT16, GLsizei(width), GLsizei(height));
  if (glGetError() != GL_NO_ERROR) {
    glDeleteRenderbuffers(1, &name);
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  D3DSURFACE_DESC desc;
  desc.Format = D3DFMT_D16;
  // Gets depth-stencil usage and not render-target usage, so SetRenderTarget refuses this surface.
  desc.Usage = D3DUSAGE_DEPTHSTENCIL;
  desc.Width = width;
  desc.Height = height;
  auto* result = new (std::nothrow) GlSurface(core_, name, desc);
  if (!result) {
    glDeleteRenderbuffers(1, &name);
    return E_OUTOFMEMORY;
  }
  *surface = result;
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Targets

HRESULT GlDevice::GetRenderTarget(uint32_t index, Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // There is only one render target, so any index but 0 is not found.
  if (index != 0) return D3DERR_NOTFOUND;
  // The caller gets its own reference to release when done, as Direct3D hands them out.
  renderTarget_->AddRef();
  *surface = renderTarget_.get();
  return D3D_OK;
}

HRESULT GlDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  auto* target = static_cast<GlSurface*>(surface);
  // Accepts only slot 0 and a colour surface made with render-target usage; null is refused, so
  // renderTarget_ is never cleared here.
  if (index != 0 || !target || target->isDepth() || !(target->desc().Usage & D3DUSAGE_RENDERTARGET)) {
    return D3DERR_INVALIDCALL;
  }
  // The device takes its own reference before storing the surface.
  target->AddRef();
  renderTarget_ = RefPtr<GlSurface>(target);
  // As in Direct3D 9, a new target resets the viewport to cover it fully, with depth from 0 to 1.
  viewport_ = D3DVIEWPORT9{0, 0, target->desc().Width, target->desc().Height, 0.0f, 1.0f};
  // OpenGL sees the change at the next Clear or draw, through bindTargets and updateViewport.
  targetsDirty_ = true;
  viewportDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (!depthSurface_) return D3DERR_NOTFOUND;
  depthSurface_->AddRef();
  *surface = depthSurface_.get();
  return D3D_OK;
}

HRESULT GlDevice::SetDepthStencilSurface(Surface* surface) {
  auto* depth = static_cast<GlSurface*>(surface);
  // Null is allowed and removes the depth surface; a colour surface is refused.
  if (depth && !depth->isDepth()) return D3DERR_INVALIDCALL;
  if (depth) depth->AddRef();
  depthSurface_ = RefPtr<GlSurface>(depth);
  targetsDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t, Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // There is one swap chain with one back buffer.
  if (swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_.get();
  return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  // A viewport of zero width or height is refused.
  if (!viewport || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& desc = renderTarget_->desc();
  // Sums in 64 bits so a huge X cannot wrap: on an 800-wide target, X 700 with Width 200 reaches
  // 900 and is refused.
  if (uint64_t(viewport->X) + viewport->Width > desc.Width || uint64_t(viewport->Y) + viewport->Height > desc.Height) {
    return D3DERR_INVALIDCALL;
  }
  viewport_ = *viewport;
  viewportDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = viewport_;
  return D3D_OK;
}

void GlDevice::bindTargets() {
  // Runs only after a target change; otherwise the framebuffer keeps its attachments.
  if (!targetsDirty_) return;
  targetsDirty_ = false;
  // A surface is either a renderbuffer or a texture level, and it is attached as such.
  if (renderTarget_->kind() == GlSurface::Kind::Renderbuffer) {
    glNamedFramebufferRenderbuffer(framebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderTarget_->name());
  } else {
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, renderTarget_->name(),
                              GLint(renderTarget_->level()));
  }
  // Name 0 detaches depth when there is no depth surface.
  glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 depthSurface_ ? depthSurface_->name() : 0);
}

void GlDevice::updateViewport() {
  if (!viewportDirty_) return;
  viewportDirty_ = false;
  // Window y counts rows from the top, as Direct3D's does: the vertex
  // shaders turn clip-space y over (with OpenGL's lower-left origin).
  glViewport(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
  // Maps Direct3D's MinZ to MaxZ onto window depth.
  glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
  // Direct3D 9 samples pixels at whole-number coordinates, OpenGL at the
  // centres: the picture moves half a pixel right and down (window y counts
  // rows from the top). Exactly half: a hair less would sample every
  // texture and interpolated value that much off.
  float halfPixel[4] = {1.0f / float(viewport_.Width), 1.0f / float(viewport_.Height), 0.0f, 0.0f};
  // Only the first 16 bytes of the device block change.
  glNamedBufferSubData(deviceBlock_, 0, sizeof(halfPixel), halfPixel);
}

}  // namespace qorin::gfx
