#pragma once
// The device's objects on OpenGL: textures, surfaces, buffers, vertex
// declarations and shaders. Each keeps the device's core (its context) alive.
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/GlCore.h"
#include "platform/gfx/TextureFormats.h"

namespace qorin::gfx {

// What binding a texture to a unit needs.
class GlTextureObject {
 public:
  virtual ~GlTextureObject() = default;
  virtual GLuint glName() const = 0;
};

class GlSurface : public Surface {
 public:
  enum class Kind { Renderbuffer, TextureLevel };

  // A renderbuffer of its own (back buffer, depth surface).
  GlSurface(CorePtr core, GLuint renderbuffer, const D3DSURFACE_DESC& desc);
  // A level of a texture: a part of the texture, counted on its count.
  GlSurface(CorePtr core, Unknown* container, GLuint texture, uint32_t level, const D3DSURFACE_DESC& desc);

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;

  Kind kind() const { return kind_; }
  GLuint name() const { return name_; }
  uint32_t level() const { return level_; }
  const D3DSURFACE_DESC& desc() const { return desc_; }
  bool isDepth() const { return desc_.Format == D3DFMT_D16; }

 protected:
  ~GlSurface() override;

 private:
  CorePtr core_;
  Kind kind_;
  GLuint name_;
  uint32_t level_ = 0;
  D3DSURFACE_DESC desc_;
};

// What 2D and volume textures share: the OpenGL texture with its format,
// extent and levels, and for each locked level the bytes the caller fills.
class GlTextureStorage {
 public:
  GlTextureStorage(CorePtr core, const FormatInfo& info, uint32_t width, uint32_t height, uint32_t depth,
                   uint32_t levels, uint32_t usage, D3DPOOL pool);
  ~GlTextureStorage();
  GlTextureStorage(const GlTextureStorage&) = delete;
  GlTextureStorage& operator=(const GlTextureStorage&) = delete;

  // Makes the OpenGL texture (GL_TEXTURE_2D or GL_TEXTURE_3D) with every
  // level in internalFormat, the format's swizzle applied unless decoded.
  // False when the driver ran out of memory.
  bool allocate(GLenum target, GLenum internalFormat, bool decoded);
  // Starts the lock of a level: bytes zeros the caller fills, in data.
  // D3DERR_INVALIDCALL for a level out of range or already locked.
  HRESULT lock(uint32_t level, size_t bytes, uint8_t*& data);
  // Ends the lock of a level, handing its bytes back (for the core once
  // uploaded); false when the level was not locked. The context is made
  // current for the upload.
  bool unlock(uint32_t level, ByteBuffer& bytes);

  DeviceCore& core() { return *core_; }
  const CorePtr& corePtr() const { return core_; }
  GLuint name() const { return name_; }
  const FormatInfo& info() const { return *info_; }
  uint32_t levels() const { return levels_; }
  uint32_t usage() const { return usage_; }
  D3DPOOL pool() const { return pool_; }
  uint32_t width(uint32_t level) const { return mipSize(width_, level); }
  uint32_t height(uint32_t level) const { return mipSize(height_, level); }
  uint32_t depth(uint32_t level) const { return mipSize(depth_, level); }

 private:
  CorePtr core_;
  GLuint name_ = 0;
  const FormatInfo* info_;
  uint32_t width_, height_, depth_, levels_, usage_;
  D3DPOOL pool_;
  std::vector<ByteBuffer> staging_;  // per level, while locked
  std::vector<bool> locked_;
};

class GlTexture : public Texture, public GlTextureObject {
 public:
  // Null (and the failure in hr) when the texture cannot be made.
  static GlTexture* create(CorePtr core, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                           D3DFORMAT format, D3DPOOL pool, HRESULT& hr);

  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
  uint32_t GetLevelCount() const override { return storage_.levels(); }
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(uint32_t level, Surface** surface) override;
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) override;
  HRESULT UnlockRect(uint32_t level) override;
  GLuint glName() const override { return storage_.name(); }

 protected:
  ~GlTexture() override;

 private:
  GlTexture(CorePtr core, const FormatInfo& info, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
            D3DPOOL pool)
      : storage_(std::move(core), info, width, height, 1, levels, usage, pool) {}
  D3DSURFACE_DESC levelDesc(uint32_t level) const;

  GlTextureStorage storage_;
  // Each level's surface, made the first time it is asked for and handed
  // out again after (a frame asks for its target's level every time).
  std::vector<GlSurface*> levelSurfaces_;
  bool decodeOnUpload_ = false;  // DXT kept as RGBA8 (no S3TC for this texture)
};

class GlVolumeTexture : public VolumeTexture, public GlTextureObject {
 public:
  static GlVolumeTexture* create(CorePtr core, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                 uint32_t usage, D3DFORMAT format, D3DPOOL pool, HRESULT& hr);

  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VOLUMETEXTURE; }
  uint32_t GetLevelCount() const override { return storage_.levels(); }
  HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) override;
  HRESULT UnlockBox(uint32_t level) override;
  GLuint glName() const override { return storage_.name(); }

 protected:
  ~GlVolumeTexture() override = default;

 private:
  GlVolumeTexture(CorePtr core, const FormatInfo& info, uint32_t width, uint32_t height, uint32_t depth,
                  uint32_t levels, uint32_t usage, D3DPOOL pool)
      : storage_(std::move(core), info, width, height, depth, levels, usage, pool) {}

  GlTextureStorage storage_;
};

// The storage of a vertex or an index buffer.
class GlBufferStorage {
 public:
  GlBufferStorage(CorePtr core, GLuint name, uint32_t size) : core_(std::move(core)), name_(name), size_(size) {
    ++core_->live.buffers;
  }
  ~GlBufferStorage();
  HRESULT lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  HRESULT unlock();
  GLuint name() const { return name_; }
  uint32_t size() const { return size_; }

 private:
  CorePtr core_;
  GLuint name_;
  uint32_t size_;
  bool locked_ = false;
  uint32_t lockOffset_ = 0;
  std::vector<uint8_t> staging_;
};

class GlVertexBuffer : public VertexBuffer {
 public:
  GlVertexBuffer(CorePtr core, GLuint name, uint32_t size) : storage_(std::move(core), name, size) {}
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return storage_.lock(offset, size, data, flags);
  }
  HRESULT Unlock() override { return storage_.unlock(); }
  uint32_t GetSize() const override { return storage_.size(); }
  GLuint name() const { return storage_.name(); }

 private:
  GlBufferStorage storage_;
};

class GlIndexBuffer : public IndexBuffer {
 public:
  GlIndexBuffer(CorePtr core, GLuint name, uint32_t size, D3DFORMAT format)
      : storage_(std::move(core), name, size), format_(format) {}
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return storage_.lock(offset, size, data, flags);
  }
  HRESULT Unlock() override { return storage_.unlock(); }
  uint32_t GetSize() const override { return storage_.size(); }
  D3DFORMAT GetFormat() const override { return format_; }
  GLuint name() const { return storage_.name(); }

 private:
  GlBufferStorage storage_;
  D3DFORMAT format_;
};

class GlVertexDeclaration : public VertexDeclaration {
 public:
  GlVertexDeclaration(CorePtr core, std::vector<D3DVERTEXELEMENT9> elements)
      : core_(std::move(core)), elements_(std::move(elements)) {
    ++core_->live.declarations;
  }
  const std::vector<D3DVERTEXELEMENT9>& elements() const override { return elements_; }

 protected:
  ~GlVertexDeclaration() override { --core_->live.declarations; }

 private:
  CorePtr core_;
  std::vector<D3DVERTEXELEMENT9> elements_;
};

// A translated shader of either stage: one holder of its bytecode's code in
// the device's cache.
class GlShaderCode {
 public:
  GlShaderCode(CorePtr core, GlProgramCache::Code code) : core_(std::move(core)), code_(std::move(code)) {
    ++core_->live.shaders;
  }
  ~GlShaderCode() {
    --core_->live.shaders;
    core_->releaseShaderCode(code_.id);
  }
  const shader::TranslatedShader& code() const { return *code_.translated; }
  // The same for every shader made from the same bytecode.
  uint64_t codeId() const { return code_.id; }

 private:
  CorePtr core_;
  GlProgramCache::Code code_;
};

class GlVertexShader : public VertexShader {
 public:
  GlVertexShader(CorePtr core, GlProgramCache::Code code)
      : code_(std::move(core), std::move(code)) {}
  const GlShaderCode& code() const { return code_; }

 private:
  GlShaderCode code_;
};

class GlPixelShader : public PixelShader {
 public:
  GlPixelShader(CorePtr core, GlProgramCache::Code code)
      : code_(std::move(core), std::move(code)) {}
  const GlShaderCode& code() const { return code_; }

 private:
  GlShaderCode code_;
};

}  // namespace qorin::gfx
