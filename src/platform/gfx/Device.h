#pragma once
// The viewer's Direct3D 9 style device, drawn with OpenGL 4.5.
//
// The renderer, the resources and the frame were written against the Direct3D 9
// device; this layer keeps that shape (the same operations, arguments, numbers
// and HRESULT codes) so their code reads as the original calls do, and maps
// every call onto OpenGL 4.5 core (libepoxy). A device is made headless through
// EGL (tests, `render`, `info`) or on an SDL window (the viewer).
//
// Conventions kept from Direct3D 9:
// - depth runs from 0 to 1 and the first row of every surface is its top row
//   (so render-to-texture and texture coordinates behave as in Direct3D);
// - pixel centres lie on whole-number coordinates;
// - clockwise triangles are front faces; D3DCULL_CCW (the default) culls the
//   counter-clockwise ones;
// - objects are reference counted: every Create/Get hands out one reference
//   that the caller gives back with Release.
//
// Every call returns D3D_OK or a failure code; nothing throws. Objects keep
// their device alive, so releasing the device before its objects is safe.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/MathTypes.h"

struct SDL_Window;

namespace qorin::gfx {

// ---------------------------------------------------------------------------
// Result codes (printed with %08X by the traces)

using HRESULT = int32_t;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// ---------------------------------------------------------------------------
// Numbers shared with Direct3D 9

using D3DCOLOR = uint32_t;  // 0xAARRGGBB
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

constexpr uint32_t makeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,      // bytes B, G, R, A
  D3DFMT_X8R8G8B8 = 22,      // bytes B, G, R, unused (alpha reads 1)
  D3DFMT_A8 = 28,            // samples as (0, 0, 0, a)
  D3DFMT_A8B8G8R8 = 32,      // bytes R, G, B, A
  D3DFMT_A16B16G16R16 = 36,  // u16 R, G, B, A
  D3DFMT_D16 = 80,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  D3DFMT_A16B16G16R16F = 113,  // half R, G, B, A
  D3DFMT_A32B32G32R32F = 116,  // float R, G, B, A
  D3DFMT_DXT1 = makeFourCC('D', 'X', 'T', '1'),
  D3DFMT_DXT3 = makeFourCC('D', 'X', 'T', '3'),
  D3DFMT_DXT5 = makeFourCC('D', 'X', 'T', '5'),
};

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x00000008;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x00000200;

constexpr uint32_t D3DLOCK_READONLY = 0x00000010;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x00001000;
constexpr uint32_t D3DLOCK_DISCARD = 0x00002000;

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_WORLD = 256,
};

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_STENCILENABLE = 52,
  D3DRS_LIGHTING = 137,
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_BLENDOP = 171,
  D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_SEPARATEALPHABLENDENABLE = 206,
  D3DRS_SRCBLENDALPHA = 207,
  D3DRS_DESTBLENDALPHA = 208,
  D3DRS_BLENDOPALPHA = 209,
};
constexpr uint32_t kRenderStateCount = 210;

enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DCMPFUNC : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
};
enum D3DBLENDOP : uint32_t {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};

// Samplers: 0-15 are the pixel shader's, these four the vertex shader's.
constexpr uint32_t D3DVERTEXTEXTURESAMPLER0 = 257;
constexpr uint32_t D3DVERTEXTEXTURESAMPLER1 = 258;
constexpr uint32_t D3DVERTEXTEXTURESAMPLER2 = 259;
constexpr uint32_t D3DVERTEXTEXTURESAMPLER3 = 260;
constexpr uint32_t kPixelSamplerCount = 16;
constexpr uint32_t kVertexSamplerCount = 4;

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_BORDERCOLOR = 4,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  D3DSAMP_MIPMAPLODBIAS = 8,  // a float's bits
  D3DSAMP_MAXMIPLEVEL = 9,
  D3DSAMP_MAXANISOTROPY = 10,
  D3DSAMP_SRGBTEXTURE = 11,
};
enum D3DTEXTUREFILTERTYPE : uint32_t {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};
enum D3DTEXTUREADDRESS : uint32_t {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_MIRRORONCE = 5,
};

// Vertex declarations.
enum D3DDECLTYPE : uint8_t {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  D3DDECLTYPE_D3DCOLOR = 4,  // bytes B, G, R, A, normalised
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_SHORT2 = 6,
  D3DDECLTYPE_SHORT4 = 7,
  D3DDECLTYPE_UBYTE4N = 8,
  D3DDECLTYPE_SHORT2N = 9,
  D3DDECLTYPE_SHORT4N = 10,
  D3DDECLTYPE_USHORT2N = 11,
  D3DDECLTYPE_USHORT4N = 12,
  D3DDECLTYPE_UDEC3 = 13,
  D3DDECLTYPE_DEC3N = 14,
  D3DDECLTYPE_FLOAT16_2 = 15,
  D3DDECLTYPE_FLOAT16_4 = 16,
  D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_PSIZE = 4,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_TESSFACTOR = 8,
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
  D3DDECLUSAGE_FOG = 11,
  D3DDECLUSAGE_DEPTH = 12,
  D3DDECLUSAGE_SAMPLE = 13,
};

struct D3DVERTEXELEMENT9 {
  uint16_t Stream = 0;  // 0xFF ends the list
  uint16_t Offset = 0;
  uint8_t Type = D3DDECLTYPE_UNUSED;
  uint8_t Method = D3DDECLMETHOD_DEFAULT;
  uint8_t Usage = 0;
  uint8_t UsageIndex = 0;
};
constexpr D3DVERTEXELEMENT9 D3DDECL_END{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
constexpr uint32_t kMaxVertexStreams = 16;
// Byte size of one element of the type; 0 for D3DDECLTYPE_UNUSED or unknown.
uint32_t declTypeSize(uint8_t type);

struct D3DLOCKED_RECT {
  int32_t Pitch = 0;
  void* pBits = nullptr;
};
struct D3DLOCKED_BOX {
  int32_t RowPitch = 0;
  int32_t SlicePitch = 0;
  void* pBits = nullptr;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Width = 0;
  uint32_t Height = 0;
};
struct D3DVOLUME_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Depth = 0;
};

struct D3DVIEWPORT9 {
  uint32_t X = 0;
  uint32_t Y = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  float MinZ = 0.0f;
  float MaxZ = 1.0f;
};

struct D3DDISPLAYMODE {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};

enum D3DDEVTYPE : uint32_t {
  D3DDEVTYPE_HAL = 1,  // a hardware OpenGL driver
  D3DDEVTYPE_REF = 2,  // the software rasteriser (Mesa's llvmpipe)
};
constexpr uint32_t D3DADAPTER_DEFAULT = 0;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3D_SDK_VERSION = 32;

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0;  // 0: the window's size (1024 headless)
  uint32_t BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;  // 8-bit RGBA whatever is asked
  uint32_t BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  uint32_t MultiSampleQuality = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  SDL_Window* hDeviceWindow = nullptr;
  int32_t Windowed = 1;
  int32_t EnableAutoDepthStencil = 0;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  uint32_t Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0;
  uint32_t PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

// ---------------------------------------------------------------------------
// Objects

class Device;

// Reference counting as COM does it: the object is destroyed when the last
// reference is released. An object that lives inside a container (a level
// of a texture) counts on its container's count instead, as Direct3D 9's
// level surfaces do: a held level keeps its texture, and the container
// destroys its parts when it goes.
class Unknown {
 public:
  Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;
  uint32_t AddRef() { return container_ ? container_->AddRef() : ++refs_; }
  uint32_t Release() {
    if (container_) return container_->Release();
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Unknown() = default;
  // Made part of container: from now on its references are the container's.
  explicit Unknown(Unknown* container) : container_(container) {}
  // For a container destroying the parts it made.
  static void destroyPart(Unknown* part) { delete part; }

 private:
  Unknown* container_ = nullptr;
  uint32_t refs_ = 1;
};

// A smart holder for the objects above (adopts a reference, releases it).
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  explicit RefPtr(T* adopt) : p_(adopt) {}
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For Create/Get calls: releases what is held and gives the slot to fill.
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* detach() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

// One 2D image: a texture level, a depth surface or the back buffer.
class Surface : public Unknown {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;

 protected:
  Surface() = default;
  explicit Surface(Unknown* container) : Unknown(container) {}
};

class BaseTexture : public Unknown {
 public:
  virtual D3DRESOURCETYPE GetType() const = 0;
  virtual uint32_t GetLevelCount() const = 0;
};

class Texture : public BaseTexture {
 public:
  virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(uint32_t level, Surface** surface) = 0;
  // rect must be null (whole level). Pitch: bytes from one row to the next;
  // for DXT formats one row is a row of 4x4 blocks. Render targets cannot be
  // locked.
  virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) = 0;
  virtual HRESULT UnlockRect(uint32_t level) = 0;
};

class VolumeTexture : public BaseTexture {
 public:
  virtual HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) = 0;
  // box must be null (whole level).
  virtual HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) = 0;
  virtual HRESULT UnlockBox(uint32_t level) = 0;
};

class VertexBuffer : public Unknown {
 public:
  // sizeToLock 0 locks from offset to the end.
  virtual HRESULT Lock(uint32_t offsetToLock, uint32_t sizeToLock, void** data, uint32_t flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual uint32_t GetSize() const = 0;
};

class IndexBuffer : public Unknown {
 public:
  virtual HRESULT Lock(uint32_t offsetToLock, uint32_t sizeToLock, void** data, uint32_t flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual uint32_t GetSize() const = 0;
  virtual D3DFORMAT GetFormat() const = 0;
};

class VertexDeclaration : public Unknown {
 public:
  // The elements without the end marker.
  virtual const std::vector<D3DVERTEXELEMENT9>& elements() const = 0;
};

class VertexShader : public Unknown {};
class PixelShader : public Unknown {};

// Pixels read back from a surface: rows from the top, RGBA as floats 0..1
// (depth surfaces: depth in r, 0 elsewhere).
struct PixelImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> rgba;  // width * height * 4

  Vector4 at(uint32_t x, uint32_t y) const;
  // The pixel as a D3DCOLOR (each channel rounded to 8 bits).
  D3DCOLOR argb(uint32_t x, uint32_t y) const;
  // Rows from the top, bytes R, G, B, A (for PNG writers).
  std::vector<uint8_t> toRGBA8() const;
};

struct RendererInfo {
  std::string vendor;
  std::string renderer;
  std::string version;
  bool software = false;  // Mesa's llvmpipe/softpipe or another software rasteriser
  bool windowed = false;
};

// What the device has done since it was made, for tests and benchmarks.
struct DeviceCounters {
  uint64_t draws = 0;            // draw calls that reached OpenGL
  uint64_t primitives = 0;       // primitives (triangles) those calls drew
  uint64_t constantUploads = 0;  // buffer uploads of shader constants
  uint64_t programsLinked = 0;   // vertex/pixel pairs compiled and linked
  uint64_t declarationsMade = 0;  // vertex declarations created
};

// Wall time the device has spent on the work that makes a first frame slow,
// for the start-up benchmark's phases.
struct DeviceWorkTimes {
  int64_t textureUploadNs = 0;    // locked levels handed to OpenGL (DXT decoded first where the driver lacks it)
  int64_t shaderTranslateNs = 0;  // shader bytecode translated, and vertex/pixel pairs joined, into GLSL
  int64_t driverCompileNs = 0;    // GLSL compiled and linked by the driver
};

// The device's objects alive right now, for leak checks over long runs.
struct LiveObjectCounts {
  uint64_t textures = 0;      // 2D and volume textures
  uint64_t buffers = 0;       // vertex and index buffers
  uint64_t declarations = 0;  // vertex declarations
  uint64_t shaders = 0;       // vertex and pixel shaders
  uint64_t programs = 0;      // linked vertex/pixel pairs the device keeps
  uint64_t surfaces = 0;      // targets and depth surfaces of their own (the back buffer included)
  bool operator==(const LiveObjectCounts&) const = default;
};

class Device : public Unknown {
 public:
  // Resources. Levels 0 makes the full mip chain.
  virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                D3DPOOL pool, Texture** texture, void* sharedHandle = nullptr) = 0;
  virtual HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                      uint32_t usage, D3DFORMAT format, D3DPOOL pool, VolumeTexture** texture,
                                      void* sharedHandle = nullptr) = 0;
  virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                     VertexBuffer** buffer, void* sharedHandle = nullptr) = 0;
  virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                    IndexBuffer** buffer, void* sharedHandle = nullptr) = 0;
  // elements ends with D3DDECL_END; at most 64 elements are read.
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration) = 0;
  // Bytecode tokens, bounded by the span (the end token may come earlier).
  virtual HRESULT CreateVertexShader(std::span<const uint32_t> function, VertexShader** shader) = 0;
  virtual HRESULT CreatePixelShader(std::span<const uint32_t> function, PixelShader** shader) = 0;
  virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, uint32_t multisampleQuality,
                                            int32_t discard, Surface** surface, void* sharedHandle = nullptr) = 0;

  // Targets. SetRenderTarget(0, s) also sets the viewport to the whole of s.
  virtual HRESULT GetRenderTarget(uint32_t index, Surface** surface) = 0;
  virtual HRESULT SetRenderTarget(uint32_t index, Surface* surface) = 0;
  virtual HRESULT GetDepthStencilSurface(Surface** surface) = 0;
  virtual HRESULT SetDepthStencilSurface(Surface* surface) = 0;
  virtual HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;

  // Pipeline state.
  virtual HRESULT SetVertexShader(VertexShader* shader) = 0;
  virtual HRESULT SetPixelShader(PixelShader* shader) = 0;
  virtual HRESULT SetVertexShaderConstantF(uint32_t startRegister, const float* data, uint32_t vector4fCount) = 0;
  virtual HRESULT SetVertexShaderConstantI(uint32_t startRegister, const int32_t* data, uint32_t vector4iCount) = 0;
  virtual HRESULT SetVertexShaderConstantB(uint32_t startRegister, const int32_t* data, uint32_t boolCount) = 0;
  virtual HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t vector4fCount) = 0;
  virtual HRESULT SetPixelShaderConstantI(uint32_t startRegister, const int32_t* data, uint32_t vector4iCount) = 0;
  virtual HRESULT SetPixelShaderConstantB(uint32_t startRegister, const int32_t* data, uint32_t boolCount) = 0;
  // stage 0-15 or D3DVERTEXTEXTURESAMPLER0-3; a null texture unbinds.
  virtual HRESULT SetTexture(uint32_t stage, BaseTexture* texture) = 0;
  virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
  virtual HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) = 0;
  virtual HRESULT SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offsetInBytes, uint32_t stride) = 0;
  virtual HRESULT SetIndices(IndexBuffer* buffer) = 0;
  virtual HRESULT SetVertexDeclaration(VertexDeclaration* declaration) = 0;

  // Drawing.
  virtual HRESULT Clear(uint32_t count, const void* rects, uint32_t flags, D3DCOLOR color, float z,
                        uint32_t stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                       uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) = 0;
  // Shows the back buffer: stretched to the window's size (windowed) or just
  // finished (headless). D3DERR_DEVICELOST once the OpenGL context is lost.
  virtual HRESULT Present(const void* sourceRect = nullptr, const void* destRect = nullptr,
                          SDL_Window* overrideWindow = nullptr, const void* dirtyRegion = nullptr) = 0;

  // Beyond Direct3D 9's calls (it does this through Reset): gives the back
  // buffer and the automatic depth surface a new size, their content lost.
  // Where they were the render target and depth surface, the new ones are;
  // the viewport becomes the whole back buffer. D3DERR_INVALIDCALL for a side
  // of 0 or over 8192.
  virtual HRESULT ResizeBackBuffer(uint32_t width, uint32_t height) = 0;

  // Beyond Direct3D: draws place each vertex at its texture coordinate
  // (the vertex's TEXCOORD of this usage index, x and y, laid over the whole
  // render target as a texture's texels, depth 0.5) instead of where its
  // vertex shader puts it; the shaders run otherwise unchanged. For drawing a
  // material into its own texture. -1 (the start) is the shaders' position.
  virtual HRESULT SetTexcoordPosition(int32_t usageIndex) = 0;

  // Beyond Direct3D: pixels of any surface (back buffer, render target level,
  // texture level, depth surface) for tests, `render` and screenshots.
  virtual HRESULT ReadSurfacePixels(Surface* surface, PixelImage& out) = 0;
  virtual const RendererInfo& rendererInfo() const = 0;
  virtual const DeviceCounters& counters() const = 0;
  virtual LiveObjectCounts liveObjects() const = 0;
  virtual DeviceWorkTimes workTimes() const = 0;
  // What a driver reset does to the context: every later Present reports
  // D3DERR_DEVICELOST. Used by tests of the lost-device path.
  virtual void simulateDeviceLoss() = 0;
};

// The IDirect3D9 object: the adapter and device factory.
class Direct3D : public Unknown {
 public:
  virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
  // window null: headless (EGL). HAL accepts only a hardware driver; REF the
  // software rasteriser. The behaviour flags are accepted and make no
  // difference (vertex processing is always the driver's).
  virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, SDL_Window* window, uint32_t behaviourFlags,
                               D3DPRESENT_PARAMETERS* parameters, Device** device) = 0;
  // Why the last CreateDevice failed, for `info` and the traces.
  virtual const std::string& lastError() const = 0;
};

// Direct3DCreate9: null only when no OpenGL platform exists at all (EGL or SDL video).
Direct3D* Direct3DCreate9(uint32_t sdkVersion);

// D3DXCreateTexture: a texture with the level count (0: full chain) and the
// size as asked (no rounding here: every size we ask for is supported).
HRESULT D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Texture** texture);

// One call for tests, tools and benchmarks: a headless device with a
// width x height back buffer and a D16 depth surface, trying the hardware
// driver first and then the software one. Null (and the reason in error) when
// no device can be made.
RefPtr<Device> createHeadlessDevice(uint32_t width = 1024, uint32_t height = 1024, std::string* error = nullptr);

}  // namespace qorin::gfx
