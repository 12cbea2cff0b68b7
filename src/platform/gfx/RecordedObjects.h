#pragma once
// The objects a recording device hands out: each stands for the device's own
// object (which it holds and forwards to), carries its id in the recording,
// records what is written into it at each unlock, and records its Release
// when the caller's last reference goes.
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/gfx/Device.h"
#include "platform/gfx/FrameRecorder.h"

namespace qorin::gfx {

// What every recorded object has: the shared recorder and its id.
class RecordedObject {
 public:
  RecordedObject(std::shared_ptr<FrameRecorder> recorder, uint32_t id) : recorder_(std::move(recorder)), id_(id) {}
  uint32_t id() const { return id_; }

 protected:
  // Records the Release of this id while the frame is being recorded.
  void recordRelease();
  FrameRecorder& recorder() { return *recorder_; }
  const std::shared_ptr<FrameRecorder>& recorderPtr() const { return recorder_; }

 private:
  std::shared_ptr<FrameRecorder> recorder_;
  uint32_t id_;
};

class RecordedSurface;

// The surfaces handed out, by the device's own surface: getting one again
// while the caller still holds it hands out the same recorded surface.
class SurfaceTable {
 public:
  // The recorded surface that stands for inner, with one more reference;
  // null when none does.
  RecordedSurface* find(Surface* inner);
  void add(Surface* inner, RecordedSurface* recorded) { table_[inner] = recorded; }
  void remove(Surface* inner) { table_.erase(inner); }

 private:
  std::unordered_map<Surface*, RecordedSurface*> table_;
};

class RecordedSurface : public Surface, public RecordedObject {
 public:
  RecordedSurface(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<Surface> inner,
                  std::shared_ptr<SurfaceTable> table);
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return inner_->GetDesc(desc); }
  Surface* inner() const { return inner_.get(); }

 protected:
  ~RecordedSurface() override;

 private:
  RefPtr<Surface> inner_;
  std::shared_ptr<SurfaceTable> table_;
};

class RecordedTexture : public Texture, public RecordedObject {
 public:
  RecordedTexture(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<Texture> inner,
                  std::shared_ptr<SurfaceTable> surfaces)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)), surfaces_(std::move(surfaces)) {}

  D3DRESOURCETYPE GetType() const override { return inner_->GetType(); }
  uint32_t GetLevelCount() const override { return inner_->GetLevelCount(); }
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override { return inner_->GetLevelDesc(level, desc); }
  HRESULT GetSurfaceLevel(uint32_t level, Surface** surface) override;
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) override;
  HRESULT UnlockRect(uint32_t level) override;
  Texture* inner() const { return inner_.get(); }

 protected:
  ~RecordedTexture() override { recordRelease(); }

 private:
  RefPtr<Texture> inner_;
  std::shared_ptr<SurfaceTable> surfaces_;
  std::map<uint32_t, D3DLOCKED_RECT> writes_;  // levels locked for writing, by level
};

class RecordedVolumeTexture : public VolumeTexture, public RecordedObject {
 public:
  RecordedVolumeTexture(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<VolumeTexture> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}

  D3DRESOURCETYPE GetType() const override { return inner_->GetType(); }
  uint32_t GetLevelCount() const override { return inner_->GetLevelCount(); }
  HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) override { return inner_->GetLevelDesc(level, desc); }
  HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) override;
  HRESULT UnlockBox(uint32_t level) override;
  VolumeTexture* inner() const { return inner_.get(); }

 protected:
  ~RecordedVolumeTexture() override { recordRelease(); }

 private:
  RefPtr<VolumeTexture> inner_;
  std::map<uint32_t, D3DLOCKED_BOX> writes_;
};

// The lock of a vertex or index buffer being written.
struct BufferWrite {
  bool open = false;
  uint32_t offset = 0;
  uint32_t size = 0;
  const void* data = nullptr;
};

class RecordedVertexBuffer : public VertexBuffer, public RecordedObject {
 public:
  RecordedVertexBuffer(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<VertexBuffer> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
  HRESULT Unlock() override;
  uint32_t GetSize() const override { return inner_->GetSize(); }
  VertexBuffer* inner() const { return inner_.get(); }

 protected:
  ~RecordedVertexBuffer() override { recordRelease(); }

 private:
  RefPtr<VertexBuffer> inner_;
  BufferWrite write_;
};

class RecordedIndexBuffer : public IndexBuffer, public RecordedObject {
 public:
  RecordedIndexBuffer(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<IndexBuffer> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
  HRESULT Unlock() override;
  uint32_t GetSize() const override { return inner_->GetSize(); }
  D3DFORMAT GetFormat() const override { return inner_->GetFormat(); }
  IndexBuffer* inner() const { return inner_.get(); }

 protected:
  ~RecordedIndexBuffer() override { recordRelease(); }

 private:
  RefPtr<IndexBuffer> inner_;
  BufferWrite write_;
};

class RecordedVertexDeclaration : public VertexDeclaration, public RecordedObject {
 public:
  RecordedVertexDeclaration(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<VertexDeclaration> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}
  const std::vector<D3DVERTEXELEMENT9>& elements() const override { return inner_->elements(); }
  VertexDeclaration* inner() const { return inner_.get(); }

 protected:
  ~RecordedVertexDeclaration() override { recordRelease(); }

 private:
  RefPtr<VertexDeclaration> inner_;
};

class RecordedVertexShader : public VertexShader, public RecordedObject {
 public:
  RecordedVertexShader(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<VertexShader> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}
  VertexShader* inner() const { return inner_.get(); }

 protected:
  ~RecordedVertexShader() override { recordRelease(); }

 private:
  RefPtr<VertexShader> inner_;
};

class RecordedPixelShader : public PixelShader, public RecordedObject {
 public:
  RecordedPixelShader(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<PixelShader> inner)
      : RecordedObject(std::move(recorder), id), inner_(std::move(inner)) {}
  PixelShader* inner() const { return inner_.get(); }

 protected:
  ~RecordedPixelShader() override { recordRelease(); }

 private:
  RefPtr<PixelShader> inner_;
};

// The device's own object behind a recorded one, and the recorded id (0 for
// null). Every object given to a recording device was handed out by it.
uint32_t idOf(Surface* surface);
Surface* innerOf(Surface* surface);
uint32_t idOf(BaseTexture* texture);
BaseTexture* innerOf(BaseTexture* texture);

// A surface of the device handed to the caller (adopting the reference given
// in inner): the recorded surface that already stands for it, or a new one
// with a new id (made says which). Null when out of memory.
RecordedSurface* recordSurface(const std::shared_ptr<FrameRecorder>& recorder,
                               const std::shared_ptr<SurfaceTable>& table, Surface* inner, bool& made);

}  // namespace qorin::gfx
