#include "platform/gfx/GlDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/Trace.h"
#include "platform/gfx/GlslProgramLinker.h"
#include "platform/gfx/WindowPresentHook.h"

namespace qorin::gfx {

namespace {

constexpr uint32_t kVsFloatRegisters = 256;
constexpr uint32_t kPsFloatRegisters = 224;
constexpr uint32_t kIntRegisters = 16;
constexpr uint32_t kBoolRegisters = 16;
constexpr GLuint kDeviceBlockBinding = 6;

GLenum compareFunc(uint32_t cmp) {
  switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum blendFactor(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum blendEquation(uint32_t op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum addressMode(uint32_t mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

struct GlVertexFormat {
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
};

GlVertexFormat vertexFormat(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    // OpenGL reads the two top bits as w where Direct3D gives 1.
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
    default: return {};
  }
}

bool primitiveMode(D3DPRIMITIVETYPE type, uint32_t primitives, GLenum& mode, uint32_t& vertices) {
  switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS, vertices = primitives; return true;
    case D3DPT_LINELIST: mode = GL_LINES, vertices = primitives * 2; return true;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP, vertices = primitives + 1; return true;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES, vertices = primitives * 3; return true;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP, vertices = primitives + 2; return true;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN, vertices = primitives + 2; return true;
    default: return false;
  }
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

  // Direct3D's depth range and upper-left origin: surfaces keep their top
  // row first, exactly as textures are laid out.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);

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

  while (glGetError() != GL_NO_ERROR) {
  }
  D3DSURFACE_DESC desc;
  desc.Format = parameters.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Width = width;
  desc.Height = height;
  GLuint colour = 0;
  glCreateRenderbuffers(1, &colour);
  glNamedRenderbufferStorage(colour, GL_RGBA8, GLsizei(width), GLsizei(height));
  backBuffer_ = RefPtr<GlSurface>(new GlSurface(core_, colour, desc));
  if (parameters.EnableAutoDepthStencil) {
    D3DSURFACE_DESC depthDesc = desc;
    depthDesc.Format = D3DFMT_D16;
    depthDesc.Usage = D3DUSAGE_DEPTHSTENCIL;
    GLuint depth = 0;
    glCreateRenderbuffers(1, &depth);
    glNamedRenderbufferStorage(depth, GL_DEPTH_COMPONENT16, GLsizei(width), GLsizei(height));
    autoDepth_ = RefPtr<GlSurface>(new GlSurface(core_, depth, depthDesc));
  }
  if (glGetError() != GL_NO_ERROR) {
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

// ---------------------------------------------------------------------------
// Resources

HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, Texture** texture, void*) {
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

HRESULT GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL, VertexBuffer** buffer,
                                     void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (1u << 30)) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glCreateBuffers(1, &name);
  glNamedBufferStorage(name, length, nullptr, GL_DYNAMIC_STORAGE_BIT);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &name);
    return D3DERR_OUTOFVIDEOMEMORY;
  }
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
  if (length == 0 || length > (1u << 30) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  core_->makeCurrent();
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glCreateBuffers(1, &name);
  glNamedBufferStorage(name, length, nullptr, GL_DYNAMIC_STORAGE_BIT);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &name);
    return D3DERR_OUTOFVIDEOMEMORY;
  }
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
  if (!elements) return D3DERR_INVALIDCALL;
  constexpr size_t kMaxElements = 64;
  std::vector<D3DVERTEXELEMENT9> list;
  for (size_t i = 0;; ++i) {
    if (i == kMaxElements) return D3DERR_INVALIDCALL;  // no end marker
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream == 0xFF) break;
    if (e.Stream >= kMaxVertexStreams || e.Type > D3DDECLTYPE_UNUSED || e.Usage > D3DDECLUSAGE_SAMPLE) {
      return D3DERR_INVALIDCALL;
    }
    list.push_back(e);
  }
  auto* result = new (std::nothrow) GlVertexDeclaration(std::move(list));
  if (!result) return E_OUTOFMEMORY;
  *declaration = result;
  return D3D_OK;
}

namespace {

// Translates the bytecode and wraps it as the device's shader of the stage;
// bytecode of the other stage is refused like a malformed one.
template <typename Shader, typename Interface>
HRESULT createShader(const CorePtr& core, std::span<const uint32_t> function, shader::ShaderStage stage,
                     const char* stageName, const char* wrongStage, Interface** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  std::string error;
  auto code = shader::translateShader(function, error);
  if (!code || code->stage != stage) {
    debugTrace("%hs shader not translated: %hs\r\n", stageName, code ? wrongStage : error.c_str());
    return D3DERR_INVALIDCALL;
  }
  auto* result = new (std::nothrow) Shader(core, std::move(code));
  if (!result) return E_OUTOFMEMORY;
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
  if (format != D3DFMT_D16 || multiSample != D3DMULTISAMPLE_NONE || width == 0 || height == 0 || width > 16384 ||
      height > 16384) {
    return D3DERR_INVALIDCALL;
  }
  core_->makeCurrent();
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
  if (index != 0) return D3DERR_NOTFOUND;
  renderTarget_->AddRef();
  *surface = renderTarget_.get();
  return D3D_OK;
}

HRESULT GlDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  auto* target = static_cast<GlSurface*>(surface);
  if (index != 0 || !target || target->isDepth() || !(target->desc().Usage & D3DUSAGE_RENDERTARGET)) {
    return D3DERR_INVALIDCALL;
  }
  target->AddRef();
  renderTarget_ = RefPtr<GlSurface>(target);
  viewport_ = D3DVIEWPORT9{0, 0, target->desc().Width, target->desc().Height, 0.0f, 1.0f};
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
  if (depth && !depth->isDepth()) return D3DERR_INVALIDCALL;
  if (depth) depth->AddRef();
  depthSurface_ = RefPtr<GlSurface>(depth);
  targetsDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t, Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_.get();
  return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& desc = renderTarget_->desc();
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
  if (!targetsDirty_) return;
  targetsDirty_ = false;
  if (renderTarget_->kind() == GlSurface::Kind::Renderbuffer) {
    glNamedFramebufferRenderbuffer(framebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderTarget_->name());
  } else {
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, renderTarget_->name(),
                              GLint(renderTarget_->level()));
  }
  glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 depthSurface_ ? depthSurface_->name() : 0);
}

void GlDevice::updateViewport() {
  if (!viewportDirty_) return;
  viewportDirty_ = false;
  // The upper-left origin makes Y count rows from the top, as Direct3D does.
  glViewport(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
  glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
  // Direct3D 9 samples pixels at whole-number coordinates, OpenGL at the
  // centres: move the picture half a pixel right and down. A hair less than
  // half, so an edge on a whole number lands just before the centre and the
  // tie goes the way Direct3D's top-left rule sends it (OpenGL's rule counts
  // rows the other way).
  constexpr float kNearlyHalf = 63.0f / 64.0f;
  float halfPixel[4] = {kNearlyHalf / float(viewport_.Width), -kNearlyHalf / float(viewport_.Height), 0.0f, 0.0f};
  glNamedBufferSubData(deviceBlock_, 0, sizeof(halfPixel), halfPixel);
}

// ---------------------------------------------------------------------------
// Pipeline state

HRESULT GlDevice::SetVertexShader(VertexShader* shader) {
  auto* vs = static_cast<GlVertexShader*>(shader);
  if (vs) vs->AddRef();
  vertexShader_ = RefPtr<GlVertexShader>(vs);
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(PixelShader* shader) {
  auto* ps = static_cast<GlPixelShader*>(shader);
  if (ps) ps->AddRef();
  pixelShader_ = RefPtr<GlPixelShader>(ps);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  if (!data || start > kVsFloatRegisters || count > kVsFloatRegisters - start) return D3DERR_INVALIDCALL;
  constants_[kVsFloat].write(start * 16, data, count * 16);
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  if (!data || start > kPsFloatRegisters || count > kPsFloatRegisters - start) return D3DERR_INVALIDCALL;
  constants_[kPsFloat].write(start * 16, data, count * 16);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start > kIntRegisters || count > kIntRegisters - start) return D3DERR_INVALIDCALL;
  constants_[kVsInt].write(start * 16, data, count * 16);
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start > kIntRegisters || count > kIntRegisters - start) return D3DERR_INVALIDCALL;
  constants_[kPsInt].write(start * 16, data, count * 16);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start > kBoolRegisters || count > kBoolRegisters - start) return D3DERR_INVALIDCALL;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t value[4] = {data[i] ? 1 : 0, 0, 0, 0};
    constants_[kVsBool].write((start + i) * 16, value, 16);
  }
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start > kBoolRegisters || count > kBoolRegisters - start) return D3DERR_INVALIDCALL;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t value[4] = {data[i] ? 1 : 0, 0, 0, 0};
    constants_[kPsBool].write((start + i) * 16, value, 16);
  }
  return D3D_OK;
}

int GlDevice::samplerUnit(uint32_t stage) {
  if (stage < kPixelSamplerCount) return int(stage);
  if (stage >= D3DVERTEXTEXTURESAMPLER0 && stage <= D3DVERTEXTEXTURESAMPLER3) {
    return int(kPixelSamplerCount + stage - D3DVERTEXTEXTURESAMPLER0);
  }
  return -1;
}

HRESULT GlDevice::SetTexture(uint32_t stage, BaseTexture* texture) {
  int unit = samplerUnit(stage);
  if (unit < 0) return D3DERR_INVALIDCALL;
  GLuint name = 0;
  if (texture) {
    auto* object = dynamic_cast<GlTextureObject*>(texture);
    if (!object) return D3DERR_INVALIDCALL;
    name = object->glName();
    texture->AddRef();
  }
  textures_[unit] = RefPtr<BaseTexture>(texture);
  core_->makeCurrent();
  glBindTextureUnit(GLuint(unit), name);
  return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  int unit = samplerUnit(sampler);
  if (unit < 0 || type == 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  samplerStates_[unit][type] = value;
  core_->makeCurrent();
  applySampler(uint32_t(unit));
  return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) {
  int unit = samplerUnit(sampler);
  if (!value || unit < 0 || type == 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  *value = samplerStates_[unit][type];
  return D3D_OK;
}

void GlDevice::applySampler(uint32_t unit) {
  const auto& s = samplerStates_[unit];
  GLuint sampler = samplers_[unit];
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(addressMode(s[D3DSAMP_ADDRESSU])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(addressMode(s[D3DSAMP_ADDRESSV])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(addressMode(s[D3DSAMP_ADDRESSW])));
  bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  bool minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  GLenum minFilter;
  switch (s[D3DSAMP_MIPFILTER]) {
    case D3DTEXF_POINT: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
    default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
  }
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
  D3DCOLOR border = s[D3DSAMP_BORDERCOLOR];
  float borderColour[4] = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                           float(border & 0xFF) / 255.0f, float(border >> 24) / 255.0f};
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColour);
  float bias = 0.0f;
  std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  renderStates_[state] = value;
  core_->makeCurrent();
  applyRenderState(state);
  return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
  if (!value || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  *value = renderStates_[state];
  return D3D_OK;
}

void GlDevice::applyRenderState(D3DRENDERSTATETYPE state) {
  uint32_t value = renderStates_[state];
  switch (state) {
    case D3DRS_ZENABLE: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case D3DRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(compareFunc(value)); break;
    case D3DRS_FILLMODE:
      glPolygonMode(GL_FRONT_AND_BACK,
                    value == D3DFILL_POINT ? GL_POINT : value == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
      break;
    case D3DRS_CULLMODE:
      // The upper-left origin negates OpenGL's facing area, so winding is
      // judged as the picture shows it: Direct3D's front faces, clockwise on
      // screen, are clockwise for OpenGL too. Setting the front face here as
      // well keeps gl_FrontFacing (vFace) right whatever the cull mode.
      glFrontFace(GL_CW);
      if (value == D3DCULL_CW || value == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(value == D3DCULL_CW ? GL_FRONT : GL_BACK);
      } else {
        glDisable(GL_CULL_FACE);
      }
      break;
    case D3DRS_ALPHABLENDENABLE: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: applyBlend(); break;
    case D3DRS_COLORWRITEENABLE: glColorMask(value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1); break;
    default: break;  // kept for GetRenderState; no OpenGL state behind it
  }
}

void GlDevice::applyBlend() {
  const auto& r = renderStates_;
  bool separate = r[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
  GLenum src = blendFactor(r[D3DRS_SRCBLEND]), dst = blendFactor(r[D3DRS_DESTBLEND]);
  GLenum srcAlpha = separate ? blendFactor(r[D3DRS_SRCBLENDALPHA]) : src;
  GLenum dstAlpha = separate ? blendFactor(r[D3DRS_DESTBLENDALPHA]) : dst;
  glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
  GLenum op = blendEquation(r[D3DRS_BLENDOP]);
  glBlendEquationSeparate(op, separate ? blendEquation(r[D3DRS_BLENDOPALPHA]) : op);
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: world_ = *matrix; return D3D_OK;
    case D3DTS_VIEW: view_ = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: projection_ = *matrix; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: *matrix = world_; return D3D_OK;
    case D3DTS_VIEW: *matrix = view_; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = projection_; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT GlDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  if (stream >= kMaxVertexStreams) return D3DERR_INVALIDCALL;
  auto* vb = static_cast<GlVertexBuffer*>(buffer);
  if (vb) vb->AddRef();
  streams_[stream] = Stream{RefPtr<GlVertexBuffer>(vb), offset, stride};
  return D3D_OK;
}

HRESULT GlDevice::SetIndices(IndexBuffer* buffer) {
  auto* ib = static_cast<GlIndexBuffer*>(buffer);
  if (ib) ib->AddRef();
  indices_ = RefPtr<GlIndexBuffer>(ib);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  auto* decl = static_cast<GlVertexDeclaration*>(declaration);
  if (decl) decl->AddRef();
  declaration_ = RefPtr<GlVertexDeclaration>(decl);
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Drawing

HRESULT GlDevice::Clear(uint32_t count, const void* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t) {
  if ((flags & D3DCLEAR_ZBUFFER) && !depthSurface_) return D3DERR_INVALIDCALL;
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  bindTargets();
  updateViewport();
  // Clear writes every channel and depth, within the viewport (or the
  // rectangles inside it), whatever the write masks say.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  float colour[4] = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
  auto clearArea = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t left = std::max<int32_t>(x1, int32_t(viewport_.X));
    int32_t top = std::max<int32_t>(y1, int32_t(viewport_.Y));
    int32_t right = std::min<int32_t>(x2, int32_t(viewport_.X + viewport_.Width));
    int32_t bottom = std::min<int32_t>(y2, int32_t(viewport_.Y + viewport_.Height));
    if (right <= left || bottom <= top) return;
    glScissor(left, top, right - left, bottom - top);
    if (flags & D3DCLEAR_TARGET) glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, colour);
    if (flags & D3DCLEAR_ZBUFFER) glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &z);
  };
  if (count == 0) {
    clearArea(int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
              int32_t(viewport_.Y + viewport_.Height));
  } else {
    const int32_t* r = static_cast<const int32_t*>(rects);  // D3DRECT: x1, y1, x2, y2
    for (uint32_t i = 0; i < count; ++i) clearArea(r[i * 4], r[i * 4 + 1], r[i * 4 + 2], r[i * 4 + 3]);
  }
  glDisable(GL_SCISSOR_TEST);
  applyRenderState(D3DRS_COLORWRITEENABLE);
  applyRenderState(D3DRS_ZWRITEENABLE);
  return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

const GlProgram* GlDevice::currentProgram() {
  auto key = std::make_pair(vertexShader_->code().serial(), pixelShader_->code().serial());
  auto found = core_->programs.find(key);
  if (found != core_->programs.end()) return &found->second;
  GlProgram program;
  shader::LinkedShaderPair pair;
  std::string error;
  if (!shader::linkShaderPair(vertexShader_->code().code(), pixelShader_->code().code(), pair, error)) {
    debugTrace("Shader pair not linked: %hs\r\n", error.c_str());
  } else {
    program.program = linkGlslProgram(pair, error);
    ++counters_.programsLinked;
    if (!program.program) debugTrace("GLSL program failed: %hs\r\n", error.c_str());
    program.attributes = pair.attributes;
  }
  // A pair that failed stays failed: it is not compiled again at every draw.
  return &core_->programs.emplace(key, std::move(program)).first->second;
}

bool GlDevice::setupVertexInput(const GlProgram& program, int32_t, HRESULT& hr) {
  uint32_t enabled = 0;
  uint32_t usedStreams = 0;
  for (const shader::AttributeBinding& attribute : program.attributes) {
    if (attribute.location < 0 || attribute.location >= 32) continue;
    GLuint location = GLuint(attribute.location);
    const D3DVERTEXELEMENT9* element = nullptr;
    for (const D3DVERTEXELEMENT9& e : declaration_->elements()) {
      if (e.Usage == attribute.usage && e.UsageIndex == attribute.usageIndex && e.Type != D3DDECLTYPE_UNUSED) {
        element = &e;
        break;
      }
    }
    // An input the declaration does not feed reads (0, 0, 0, 1).
    if (!element || !streams_[element->Stream].buffer) continue;
    GlVertexFormat format = vertexFormat(element->Type);
    glVertexArrayAttribFormat(vertexArray_, location, format.size, format.type, format.normalized,
                              element->Offset);
    glVertexArrayAttribBinding(vertexArray_, location, element->Stream);
    enabled |= 1u << location;
    usedStreams |= 1u << element->Stream;
  }
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    if (!(usedStreams & (1u << stream))) continue;
    const Stream& s = streams_[stream];
    glVertexArrayVertexBuffer(vertexArray_, stream, s.buffer->name(), GLintptr(s.offset), GLsizei(s.stride));
  }
  for (uint32_t location = 0; location < 32; ++location) {
    uint32_t bit = 1u << location;
    if ((enabled & bit) && !(enabledAttributes_ & bit)) glEnableVertexArrayAttrib(vertexArray_, location);
    if (!(enabled & bit) && (enabledAttributes_ & bit)) glDisableVertexArrayAttrib(vertexArray_, location);
  }
  enabledAttributes_ = enabled;
  hr = D3D_OK;
  return true;
}

HRESULT GlDevice::prepareDraw(const GlProgram*& program) {
  if (!vertexShader_ || !pixelShader_ || !declaration_) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  program = currentProgram();
  if (!program->program) return D3DERR_INVALIDCALL;
  glUseProgram(program->program);
  bindTargets();
  updateViewport();
  for (ConstantBlock& block : constants_)
    if (block.upload()) ++counters_.constantUploads;
  HRESULT hr = D3D_OK;
  setupVertexInput(*program, 0, hr);
  return hr;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  GLenum mode = 0;
  uint32_t vertices = 0;
  if (!primitiveMode(type, primitiveCount, mode, vertices) || primitiveCount > (1u << 24)) {
    return D3DERR_INVALIDCALL;
  }
  if (primitiveCount == 0) return D3D_OK;
  const GlProgram* program = nullptr;
  HRESULT hr = prepareDraw(program);
  if (FAILED(hr)) return hr;
  glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
  ++counters_.draws;
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t, uint32_t,
                                       uint32_t startIndex, uint32_t primitiveCount) {
  GLenum mode = 0;
  uint32_t vertices = 0;
  if (!primitiveMode(type, primitiveCount, mode, vertices) || primitiveCount > (1u << 24) || !indices_) {
    return D3DERR_INVALIDCALL;
  }
  uint32_t indexSize = indices_->GetFormat() == D3DFMT_INDEX32 ? 4 : 2;
  // The indices read must lie inside the index buffer.
  if (uint64_t(startIndex) + vertices > indices_->GetSize() / indexSize) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  const GlProgram* program = nullptr;
  HRESULT hr = prepareDraw(program);
  if (FAILED(hr)) return hr;
  glVertexArrayElementBuffer(vertexArray_, indices_->name());
  glDrawElementsBaseVertex(mode, GLsizei(vertices), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(uintptr_t(startIndex) * indexSize), baseVertexIndex);
  ++counters_.draws;
  return D3D_OK;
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
