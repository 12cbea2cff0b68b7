/*
 * Implements Direct3D-style surfaces, 2D and volume textures and buffers on OpenGL objects reached
 * by name. The two texture kinds share GlTextureStorage, which owns the GL texture and one staging
 * buffer per level. Lock takes staging memory from the core and, unless discarding, reads the
 * level back. Unlock moves the bytes to the texture class, which uploads them (decoding DXT to
 * RGBA where the storage is plain RGBA8) and returns the memory to the core. Buffers stage a
 * locked range the same way and write it back on unlock; each GL call is made after making the
 * core's context current.
 */
#include "platform/gfx/GlResources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qorin::gfx {

namespace {

// Largest texture side the device accepts: Direct3D 9 hardware stops here too,
// and it bounds the memory a damaged size can ask for.
constexpr uint32_t kMaxTextureSize = 16384;
// This is the largest side accepted for each dimension of a volume texture.
constexpr uint32_t kMaxVolumeSize = 2048;

// Drains the GL error queue; true when allocation failed.
bool outOfMemory() {
  bool oom = false;
  // The whole queue is read so an older error cannot be taken for this allocation's result.
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    if (e == GL_OUT_OF_MEMORY) oom = true;
  }
  return oom;
}

void applySwizzle(GLuint name, const FormatInfo& info, bool decoded) {
  // Decoded levels are uploaded as RGBA bytes, so the format's swizzle is not applied to them.
  if (decoded) return;
  glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
}

}  // namespace

// ---------------------------------------------------------------------------
// Surfaces

GlSurface::GlSurface(CorePtr core, GLuint renderbuffer, const D3DSURFACE_DESC& desc)
    : core_(std::move(core)), kind_(Kind::Renderbuffer), name_(renderbuffer), desc_(desc) {
  // Only renderbuffer surfaces are counted and deleted. Texture-level surfaces are parts of their
  // texture and leave its name to it.
  ++core_->live.surfaces;
}

GlSurface::GlSurface(CorePtr core, Unknown* container, GLuint texture, uint32_t level, const D3DSURFACE_DESC& desc)
    : Surface(container), core_(std::move(core)), kind_(Kind::TextureLevel), name_(texture), level_(level),
      desc_(desc) {}

GlSurface::~GlSurface() {
  if (kind_ == Kind::Renderbuffer) {
    core_->makeCurrent();
    glDeleteRenderbuffers(1, &name_);
    --core_->live.surfaces;
  }
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Texture storage

GlTextureStorage::GlTextureStorage(CorePtr core, const FormatInfo& info, uint32_t width, uint32_t height,
                                   uint32_t depth, uint32_t levels, uint32_t usage, D3DPOOL pool)
    : core_(std::move(core)),
      info_(&info),
      width_(width),
      height_(height),
      depth_(depth),
      levels_(levels),
      usage_(usage),
      pool_(pool),
      staging_(levels),
      locked_(levels, false) {
  ++core_->live.textures;
}

GlTextureStorage::~GlTextureStorage() {
  --core_->live.textures;
  // A name of 0 means allocate never created a texture.
  if (!name_) return;
  core_->makeCurrent();
  glDeleteTextures(1, &name_);
}

bool GlTextureStorage::allocate(GLenum target, GLenum internalFormat, bool decoded) {
  core_->makeCurrent();
  WorkTimer timer(core_->times.textureUploadNs);
  // This first call empties the error queue, so the check at the end sees only errors from this
  // allocation.
  outOfMemory();
  glCreateTextures(target, 1, &name_);
  if (target == GL_TEXTURE_3D) {
    glTextureStorage3D(name_, GLsizei(levels_), internalFormat, GLsizei(width_), GLsizei(height_), GLsizei(depth_));
  } else {
    glTextureStorage2D(name_, GLsizei(levels_), internalFormat, GLsizei(width_), GLsizei(height_));
  }
  // Storage is immutable with exactly levels_ levels. MAX_LEVEL keeps a short chain complete: 3
  // levels give a maximum level of 2.
  glTextureParameteri(name_, GL_TEXTURE_MAX_LEVEL, GLint(levels_ - 1));
  applySwizzle(name_, *info_, decoded);
  return !outOfMemory();
}

HRESULT GlTextureStorage::lock(uint32_t level, size_t bytes, uint8_t*& data) {
  // A level can be locked only once at a time. Other levels may be locked alongside it.
  if (level >= levels_ || locked_[level]) return D3DERR_INVALIDCALL;
  ByteBuffer& staging = staging_[level];
  try {
    staging = core_->takeStaging(bytes);
  } catch (const std::bad_alloc&) {
    // When staging cannot be had, the level stays unlocked.
    return E_OUTOFMEMORY;
  }
  locked_[level] = true;
  data = staging.data();
  return D3D_OK;
}

bool GlTextureStorage::unlock(uint32_t level, ByteBuffer& bytes) {
  if (level >= levels_ || !locked_[level]) return false;
  locked_[level] = false;
  // The staging memory moves to the caller, which uploads it and must hand it back with
  // giveBackStaging.
  bytes = std::move(staging_[level]);
  core_->makeCurrent();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// ---------------------------------------------------------------------------
// 2D textures

GlTexture* GlTexture::create(CorePtr core, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             D3DFORMAT format, D3DPOOL pool, HRESULT& hr) {
  const FormatInfo* info = findFormat(format);
  hr = D3DERR_INVALIDCALL;
  // hr is set to INVALIDCALL first, so each early return reports it.
  if (!info || width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) return nullptr;
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  // Render targets need a renderable format in the default pool. Depth-stencil textures are always
  // refused.
  if (renderTarget && (!info->renderable || pool != D3DPOOL_DEFAULT)) return nullptr;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return nullptr;
  uint32_t full = fullMipCount(width, height);
  // A level count of 0, or one longer than the full chain, means the full chain.
  if (levels == 0 || levels > full) levels = full;

  // The flag is read before core is moved into the constructor.
  const bool s3tc = core->s3tc;
  auto* texture = new (std::nothrow) GlTexture(std::move(core), *info, width, height, levels, usage, pool);
  if (!texture) {
    hr = E_OUTOFMEMORY;
    return nullptr;
  }
  // S3TC storage needs whole blocks in every level a lock fills.
  texture->decodeOnUpload_ = info->compressed && (!s3tc || width % 4 != 0 || height % 4 != 0);
  // For example, a 6x8 DXT texture is decoded even with S3TC available, because 6 is not a
  // multiple of 4, and it is stored as GL_RGBA8.
  GLenum internalFormat = texture->decodeOnUpload_ ? GL_RGBA8 : info->internalFormat;
  if (!texture->storage_.allocate(GL_TEXTURE_2D, internalFormat, texture->decodeOnUpload_)) {
    // Release, not delete: the object is reference counted, and its storage's destructor deletes
    // the GL name.
    texture->Release();
    hr = D3DERR_OUTOFVIDEOMEMORY;
    return nullptr;
  }
  hr = D3D_OK;
  return texture;
}

D3DSURFACE_DESC GlTexture::levelDesc(uint32_t level) const {
  D3DSURFACE_DESC desc;
  desc.Format = storage_.info().format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = storage_.usage();
  desc.Pool = storage_.pool();
  desc.Width = storage_.width(level);
  desc.Height = storage_.height(level);
  return desc;
}

HRESULT GlTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= storage_.levels()) return D3DERR_INVALIDCALL;
  *desc = levelDesc(level);
  return D3D_OK;
}

GlTexture::~GlTexture() {
  for (GlSurface* surface : levelSurfaces_) destroyPart(surface);
}

HRESULT GlTexture::GetSurfaceLevel(uint32_t level, Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (level >= storage_.levels()) return D3DERR_INVALIDCALL;
  // Level surfaces are made on first request and cached. Each call adds one reference for the
  // caller.
  if (levelSurfaces_.size() <= level) levelSurfaces_.resize(storage_.levels(), nullptr);
  GlSurface*& made = levelSurfaces_[level];
  if (!made) made = new (std::nothrow) GlSurface(storage_.corePtr(), this, storage_.name(), level, levelDesc(level));
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *surface = made;
  return D3D_OK;
}

HRESULT GlTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) {
  // Only whole levels can be locked, so rect must be null. Render-target textures cannot be
  // locked.
  if (!locked || level >= storage_.levels() || rect || (storage_.usage() & D3DUSAGE_RENDERTARGET)) {
    return D3DERR_INVALIDCALL;
  }
  const FormatInfo& info = storage_.info();
  uint32_t pitch = levelPitch(info, storage_.width(level)), rows = levelRows(info, storage_.height(level));
  uint8_t* data = nullptr;
  // The staging size is pitch times rows as levelPitch and levelRows give them for this format.
  const size_t bytes = size_t(pitch) * rows;
  if (HRESULT hr = storage_.lock(level, bytes, data); hr != D3D_OK) return hr;
  // Without DISCARD the caller may keep what it does not write: fetch it.
  // (Blocks decoded on upload cannot be had back; they read as zeros.)
  if (!(flags & D3DLOCK_DISCARD) && !decodeOnUpload_) {
    storage_.core().makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (info.compressed) {
      glGetCompressedTextureImage(storage_.name(), GLint(level), GLsizei(bytes), data);
    } else {
      glGetTextureImage(storage_.name(), GLint(level), info.uploadFormat, info.uploadType, GLsizei(bytes), data);
    }
  }
  locked->Pitch = int32_t(pitch);
  locked->pBits = data;
  return D3D_OK;
}

HRESULT GlTexture::UnlockRect(uint32_t level) {
  ByteBuffer staging;
  if (!storage_.unlock(level, staging)) return D3DERR_INVALIDCALL;
  WorkTimer timer(storage_.core().times.textureUploadNs);
  const FormatInfo& info = storage_.info();
  const uint32_t w = storage_.width(level), h = storage_.height(level);
  const GLuint name = storage_.name();
  // Decoded levels are expanded to w*h*4 RGBA bytes, so a 6x8 level uploads 192 bytes.
  if (decodeOnUpload_) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    decodeDxt(info.format, staging.data(), levelPitch(info, w), w, h, rgba.data());
    glTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else if (info.compressed) {
    // The compressed upload passes the whole staging size as the image size.
    glCompressedTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info.internalFormat,
                                  GLsizei(staging.size()), staging.data());
  } else {
    glTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info.uploadFormat, info.uploadType,
                        staging.data());
  }
  // The memory goes back to the core for later locks.
  storage_.core().giveBackStaging(std::move(staging));
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Volume textures (DXT volumes are always decoded: OpenGL has no 3D S3TC)

GlVolumeTexture* GlVolumeTexture::create(CorePtr core, uint32_t width, uint32_t height, uint32_t depth,
                                         uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                         HRESULT& hr) {
  const FormatInfo* info = findFormat(format);
  hr = D3DERR_INVALIDCALL;
  // Volumes cannot be render targets or depth-stencil.
  if (!info || width == 0 || height == 0 || depth == 0 || width > kMaxVolumeSize || height > kMaxVolumeSize ||
      depth > kMaxVolumeSize || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) {
    return nullptr;
  }
  uint32_t full = fullMipCount(width, height, depth);
  if (levels == 0 || levels > full) levels = full;
  auto* texture = new (std::nothrow) GlVolumeTexture(std::move(core), *info, width, height, depth, levels, usage, pool);
  if (!texture) {
    hr = E_OUTOFMEMORY;
    return nullptr;
  }
  // Compressed volumes are always stored as RGBA8. The decoded flag is passed so no swizzle is
  // applied.
  if (!texture->storage_.allocate(GL_TEXTURE_3D, info->compressed ? GL_RGBA8 : info->internalFormat,
                                  info->compressed)) {
    texture->Release();
    hr = D3DERR_OUTOFVIDEOMEMORY;
    return nullptr;
  }
  hr = D3D_OK;
  return texture;
}

HRESULT GlVolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) {
  if (!desc || level >= storage_.levels()) return D3DERR_INVALIDCALL;
  desc->Format = storage_.info().format;
  desc->Usage = storage_.usage();
  desc->Pool = storage_.pool();
  desc->Width = storage_.width(level);
  desc->Height = storage_.height(level);
  desc->Depth = storage_.depth(level);
  return D3D_OK;
}

HRESULT GlVolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) {
  if (!locked || level >= storage_.levels() || box) return D3DERR_INVALIDCALL;
  const FormatInfo& info = storage_.info();
  uint32_t pitch = levelPitch(info, storage_.width(level));
  uint32_t slicePitch = pitch * levelRows(info, storage_.height(level));
  uint8_t* data = nullptr;
  const size_t bytes = size_t(slicePitch) * storage_.depth(level);
  if (HRESULT hr = storage_.lock(level, bytes, data); hr != D3D_OK) return hr;
  // Compressed volumes are not read back, because their stored texels are decoded RGBA.
  if (!(flags & D3DLOCK_DISCARD) && !info.compressed) {
    storage_.core().makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(storage_.name(), GLint(level), info.uploadFormat, info.uploadType, GLsizei(bytes), data);
  }
  locked->RowPitch = int32_t(pitch);
  locked->SlicePitch = int32_t(slicePitch);
  locked->pBits = data;
  return D3D_OK;
}

HRESULT GlVolumeTexture::UnlockBox(uint32_t level) {
  ByteBuffer staging;
  if (!storage_.unlock(level, staging)) return D3DERR_INVALIDCALL;
  WorkTimer timer(storage_.core().times.textureUploadNs);
  const FormatInfo& info = storage_.info();
  const uint32_t w = storage_.width(level), h = storage_.height(level), d = storage_.depth(level);
  const GLuint name = storage_.name();
  if (info.compressed) {
    uint32_t pitch = levelPitch(info, w), slicePitch = pitch * levelRows(info, h);
    std::vector<uint8_t> rgba(size_t(w) * h * 4 * d);
    // Each slice is decoded on its own. Source slices lie slicePitch bytes apart and output slices
    // w*h*4 bytes apart.
    for (uint32_t z = 0; z < d; ++z) {
      decodeDxt(info.format, staging.data() + size_t(z) * slicePitch, pitch, w, h,
                rgba.data() + size_t(z) * w * h * 4);
    }
    glTextureSubImage3D(name, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(d), GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
  } else {
    glTextureSubImage3D(name, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(d), info.uploadFormat,
                        info.uploadType, staging.data());
  }
  storage_.core().giveBackStaging(std::move(staging));
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Buffers

GlBufferStorage::~GlBufferStorage() {
  --core_->live.buffers;
  core_->makeCurrent();
  glDeleteBuffers(1, &name_);
}

HRESULT GlBufferStorage::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // Only one lock at a time. An offset equal to the buffer size is allowed and gives an empty
  // range.
  if (locked_ || offset > size_) return D3DERR_INVALIDCALL;
  // For example, with a 100-byte buffer and offset 40, a size of 0 locks 60 bytes, and a size of
  // 70 is refused.
  if (size == 0) size = size_ - offset;
  if (size > size_ - offset) return D3DERR_INVALIDCALL;
  try {
    // Staging is zero-filled. Without DISCARD, the buffer's current bytes then replace the zeros.
    staging_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!(flags & D3DLOCK_DISCARD) && size > 0) {
    core_->makeCurrent();
    glGetNamedBufferSubData(name_, offset, size, staging_.data());
  }
  locked_ = true;
  lockOffset_ = offset;
  // A zero-sized lock still hands out a valid pointer.
  static uint8_t empty = 0;
  *data = staging_.empty() ? &empty : staging_.data();
  return D3D_OK;
}

HRESULT GlBufferStorage::unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // The whole staged range is written back at the lock's offset. The staging memory is then freed.
  if (!staging_.empty()) {
    core_->makeCurrent();
    glNamedBufferSubData(name_, lockOffset_, GLsizeiptr(staging_.size()), staging_.data());
  }
  staging_.clear();
  staging_.shrink_to_fit();
  return D3D_OK;
}

// Gives the byte size of one vertex element of the given declaration type. Unknown types give 0.
uint32_t declTypeSize(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
  }
}

}  // namespace qorin::gfx
