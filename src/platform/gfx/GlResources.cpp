#include "platform/gfx/GlResources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qorin::gfx {

namespace {

// Largest texture side the device accepts: Direct3D 9 hardware stops here too,
// and it bounds the memory a damaged size can ask for.
constexpr uint32_t kMaxTextureSize = 16384;
constexpr uint32_t kMaxVolumeSize = 2048;
constexpr uint32_t kMaxBufferSize = 1u << 30;

// Drains the GL error queue; true when allocation failed.
bool outOfMemory() {
  bool oom = false;
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    if (e == GL_OUT_OF_MEMORY) oom = true;
  }
  return oom;
}

void applySwizzle(GLuint name, const FormatInfo& info, bool decoded) {
  if (decoded) return;
  glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
}

}  // namespace

// ---------------------------------------------------------------------------
// Surfaces

GlSurface::GlSurface(CorePtr core, GLuint renderbuffer, const D3DSURFACE_DESC& desc)
    : core_(std::move(core)), kind_(Kind::Renderbuffer), name_(renderbuffer), desc_(desc) {}

GlSurface::GlSurface(CorePtr core, Unknown* owner, GLuint texture, uint32_t level, const D3DSURFACE_DESC& desc)
    : core_(std::move(core)), kind_(Kind::TextureLevel), name_(texture), level_(level), owner_(owner), desc_(desc) {
  owner_->AddRef();
}

GlSurface::~GlSurface() {
  if (kind_ == Kind::Renderbuffer) {
    core_->makeCurrent();
    glDeleteRenderbuffers(1, &name_);
  }
  if (owner_) owner_->Release();
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// 2D textures

GlTexture* GlTexture::create(CorePtr core, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             D3DFORMAT format, D3DPOOL pool, HRESULT& hr) {
  const FormatInfo* info = findFormat(format);
  hr = D3DERR_INVALIDCALL;
  if (!info || width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) return nullptr;
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  if (renderTarget && (!info->renderable || pool != D3DPOOL_DEFAULT)) return nullptr;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return nullptr;
  uint32_t full = fullMipCount(width, height);
  if (levels == 0 || levels > full) levels = full;

  core->makeCurrent();
  auto* texture = new (std::nothrow) GlTexture();
  if (!texture) {
    hr = E_OUTOFMEMORY;
    return nullptr;
  }
  texture->core_ = std::move(core);
  texture->info_ = info;
  texture->width_ = width;
  texture->height_ = height;
  texture->levels_ = levels;
  texture->usage_ = usage;
  texture->pool_ = pool;
  texture->staging_.resize(levels);
  texture->locked_.assign(levels, false);
  // S3TC storage needs whole blocks in every level a lock fills.
  texture->decodeOnUpload_ =
      info->compressed && (!texture->core_->s3tc || width % 4 != 0 || height % 4 != 0);
  GLenum internalFormat = texture->decodeOnUpload_ ? GL_RGBA8 : info->internalFormat;
  outOfMemory();
  glCreateTextures(GL_TEXTURE_2D, 1, &texture->name_);
  glTextureStorage2D(texture->name_, GLsizei(levels), internalFormat, GLsizei(width), GLsizei(height));
  glTextureParameteri(texture->name_, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
  applySwizzle(texture->name_, *info, texture->decodeOnUpload_);
  if (outOfMemory()) {
    texture->Release();
    hr = D3DERR_OUTOFVIDEOMEMORY;
    return nullptr;
  }
  hr = D3D_OK;
  return texture;
}

GlTexture::~GlTexture() {
  core_->makeCurrent();
  glDeleteTextures(1, &name_);
}

D3DSURFACE_DESC GlTexture::levelDesc(uint32_t level) const {
  D3DSURFACE_DESC desc;
  desc.Format = info_->format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = usage_;
  desc.Pool = pool_;
  desc.Width = mipSize(width_, level);
  desc.Height = mipSize(height_, level);
  return desc;
}

HRESULT GlTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
  *desc = levelDesc(level);
  return D3D_OK;
}

HRESULT GlTexture::GetSurfaceLevel(uint32_t level, Surface** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (level >= levels_) return D3DERR_INVALIDCALL;
  auto* result = new (std::nothrow) GlSurface(core_, this, name_, level, levelDesc(level));
  if (!result) return E_OUTOFMEMORY;
  *surface = result;
  return D3D_OK;
}

HRESULT GlTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) {
  if (!locked || level >= levels_ || rect || locked_[level] || (usage_ & D3DUSAGE_RENDERTARGET)) {
    return D3DERR_INVALIDCALL;
  }
  uint32_t w = mipSize(width_, level), h = mipSize(height_, level);
  uint32_t pitch = levelPitch(*info_, w), rows = levelRows(*info_, h);
  std::vector<uint8_t>& staging = staging_[level];
  try {
    staging.assign(size_t(pitch) * rows, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Without DISCARD the caller may keep what it does not write: fetch it.
  // (Blocks decoded on upload cannot be had back; they read as zeros.)
  if (!(flags & D3DLOCK_DISCARD) && !decodeOnUpload_) {
    core_->makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (info_->compressed) {
      glGetCompressedTextureImage(name_, GLint(level), GLsizei(staging.size()), staging.data());
    } else {
      glGetTextureImage(name_, GLint(level), info_->uploadFormat, info_->uploadType, GLsizei(staging.size()),
                        staging.data());
    }
  }
  locked_[level] = true;
  locked->Pitch = int32_t(pitch);
  locked->pBits = staging.data();
  return D3D_OK;
}

HRESULT GlTexture::UnlockRect(uint32_t level) {
  if (level >= levels_ || !locked_[level]) return D3DERR_INVALIDCALL;
  locked_[level] = false;
  std::vector<uint8_t> staging = std::move(staging_[level]);
  staging_[level].clear();
  uint32_t w = mipSize(width_, level), h = mipSize(height_, level);
  core_->makeCurrent();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (decodeOnUpload_) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    decodeDxt(info_->format, staging.data(), levelPitch(*info_, w), w, h, rgba.data());
    glTextureSubImage2D(name_, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else if (info_->compressed) {
    glCompressedTextureSubImage2D(name_, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info_->internalFormat,
                                  GLsizei(staging.size()), staging.data());
  } else {
    glTextureSubImage2D(name_, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info_->uploadFormat, info_->uploadType,
                        staging.data());
  }
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Volume textures (DXT volumes are always decoded: OpenGL has no 3D S3TC)

GlVolumeTexture* GlVolumeTexture::create(CorePtr core, uint32_t width, uint32_t height, uint32_t depth,
                                         uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                         HRESULT& hr) {
  const FormatInfo* info = findFormat(format);
  hr = D3DERR_INVALIDCALL;
  if (!info || width == 0 || height == 0 || depth == 0 || width > kMaxVolumeSize || height > kMaxVolumeSize ||
      depth > kMaxVolumeSize || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) {
    return nullptr;
  }
  uint32_t full = fullMipCount(width, height, depth);
  if (levels == 0 || levels > full) levels = full;
  core->makeCurrent();
  auto* texture = new (std::nothrow) GlVolumeTexture();
  if (!texture) {
    hr = E_OUTOFMEMORY;
    return nullptr;
  }
  texture->core_ = std::move(core);
  texture->info_ = info;
  texture->width_ = width;
  texture->height_ = height;
  texture->depth_ = depth;
  texture->levels_ = levels;
  texture->usage_ = usage;
  texture->pool_ = pool;
  texture->staging_.resize(levels);
  texture->locked_.assign(levels, false);
  outOfMemory();
  glCreateTextures(GL_TEXTURE_3D, 1, &texture->name_);
  glTextureStorage3D(texture->name_, GLsizei(levels), info->compressed ? GL_RGBA8 : info->internalFormat,
                     GLsizei(width), GLsizei(height), GLsizei(depth));
  glTextureParameteri(texture->name_, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
  applySwizzle(texture->name_, *info, info->compressed);
  if (outOfMemory()) {
    texture->Release();
    hr = D3DERR_OUTOFVIDEOMEMORY;
    return nullptr;
  }
  hr = D3D_OK;
  return texture;
}

GlVolumeTexture::~GlVolumeTexture() {
  core_->makeCurrent();
  glDeleteTextures(1, &name_);
}

HRESULT GlVolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) {
  if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
  desc->Format = info_->format;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->Width = mipSize(width_, level);
  desc->Height = mipSize(height_, level);
  desc->Depth = mipSize(depth_, level);
  return D3D_OK;
}

HRESULT GlVolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) {
  if (!locked || level >= levels_ || box || locked_[level]) return D3DERR_INVALIDCALL;
  uint32_t w = mipSize(width_, level), h = mipSize(height_, level), d = mipSize(depth_, level);
  uint32_t pitch = levelPitch(*info_, w), slicePitch = pitch * levelRows(*info_, h);
  std::vector<uint8_t>& staging = staging_[level];
  try {
    staging.assign(size_t(slicePitch) * d, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!(flags & D3DLOCK_DISCARD) && !info_->compressed) {
    core_->makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(name_, GLint(level), info_->uploadFormat, info_->uploadType, GLsizei(staging.size()),
                      staging.data());
  }
  locked_[level] = true;
  locked->RowPitch = int32_t(pitch);
  locked->SlicePitch = int32_t(slicePitch);
  locked->pBits = staging.data();
  return D3D_OK;
}

HRESULT GlVolumeTexture::UnlockBox(uint32_t level) {
  if (level >= levels_ || !locked_[level]) return D3DERR_INVALIDCALL;
  locked_[level] = false;
  std::vector<uint8_t> staging = std::move(staging_[level]);
  staging_[level].clear();
  uint32_t w = mipSize(width_, level), h = mipSize(height_, level), d = mipSize(depth_, level);
  core_->makeCurrent();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (info_->compressed) {
    uint32_t pitch = levelPitch(*info_, w), slicePitch = pitch * levelRows(*info_, h);
    std::vector<uint8_t> rgba(size_t(w) * h * 4 * d);
    for (uint32_t z = 0; z < d; ++z) {
      decodeDxt(info_->format, staging.data() + size_t(z) * slicePitch, pitch, w, h,
                rgba.data() + size_t(z) * w * h * 4);
    }
    glTextureSubImage3D(name_, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(d), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba.data());
  } else {
    glTextureSubImage3D(name_, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(d), info_->uploadFormat,
                        info_->uploadType, staging.data());
  }
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Buffers

GlBufferStorage::~GlBufferStorage() {
  core_->makeCurrent();
  glDeleteBuffers(1, &name_);
}

HRESULT GlBufferStorage::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (locked_ || offset > size_) return D3DERR_INVALIDCALL;
  if (size == 0) size = size_ - offset;
  if (size > size_ - offset) return D3DERR_INVALIDCALL;
  try {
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
  if (!staging_.empty()) {
    core_->makeCurrent();
    glNamedBufferSubData(name_, lockOffset_, GLsizeiptr(staging_.size()), staging_.data());
  }
  staging_.clear();
  staging_.shrink_to_fit();
  return D3D_OK;
}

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
