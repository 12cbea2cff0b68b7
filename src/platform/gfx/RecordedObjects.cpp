#include "platform/gfx/RecordedObjects.h"

#include <new>

#include "platform/gfx/TextureFormats.h"

namespace qorin::gfx {

using qd9::RecordOp;

// A Release that happens while not recording leaves no record.
void RecordedObject::recordRelease() {
  if (!recorder_->recording()) return;
  recorder_->begin(RecordOp::Release, D3D_OK);
  recorder_->u32(id_);
  recorder_->end();
}

// ---------------------------------------------------------------------------
// Surfaces

RecordedSurface* SurfaceTable::find(Surface* inner) {
  auto it = table_.find(inner);
  if (it == table_.end()) return nullptr;
  it->second->AddRef();
  return it->second;
}

RecordedSurface::RecordedSurface(std::shared_ptr<FrameRecorder> recorder, uint32_t id, RefPtr<Surface> inner,
                                 std::shared_ptr<SurfaceTable> table)
    : RecordedObject(std::move(recorder), id), inner_(std::move(inner)), table_(std::move(table)) {
  table_->add(inner_.get(), this);
}

RecordedSurface::~RecordedSurface() {
  table_->remove(inner_.get());
  recordRelease();
}

RecordedSurface* recordSurface(const std::shared_ptr<FrameRecorder>& recorder,
                               const std::shared_ptr<SurfaceTable>& table, Surface* inner, bool& made) {
  RefPtr<Surface> adopted(inner);
  made = false;
  if (RecordedSurface* known = table->find(inner)) return known;
  auto* surface = new (std::nothrow) RecordedSurface(recorder, recorder->newId(), std::move(adopted), table);
  made = surface != nullptr;
  return surface;
}

// Precondition: surface is a RecordedSurface handed out by this layer. Null maps to id 0 and a
// null inner.
uint32_t idOf(Surface* surface) { return surface ? static_cast<RecordedSurface*>(surface)->id() : 0; }
Surface* innerOf(Surface* surface) { return surface ? static_cast<RecordedSurface*>(surface)->inner() : nullptr; }

uint32_t idOf(BaseTexture* texture) {
  if (!texture) return 0;
  // The pointer is cast first to the interface that GetType names and only then to the recorded
  // class, so it is adjusted to the right base.
  if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE)
    return static_cast<RecordedVolumeTexture*>(static_cast<VolumeTexture*>(texture))->id();
  return static_cast<RecordedTexture*>(static_cast<Texture*>(texture))->id();
}

BaseTexture* innerOf(BaseTexture* texture) {
  if (!texture) return nullptr;
  if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE)
    return static_cast<RecordedVolumeTexture*>(static_cast<VolumeTexture*>(texture))->inner();
  return static_cast<RecordedTexture*>(static_cast<Texture*>(texture))->inner();
}

// ---------------------------------------------------------------------------
// Textures

HRESULT RecordedTexture::GetSurfaceLevel(uint32_t level, Surface** surface) {
  // With a null out pointer the call is passed through untouched, and nothing is recorded.
  if (!surface) return inner_->GetSurfaceLevel(level, surface);
  Surface* got = nullptr;
  const HRESULT hr = inner_->GetSurfaceLevel(level, &got);
  *surface = nullptr;
  bool made = false;
  // recordSurface takes over the reference in got, so a level asked for again while still held
  // keeps the same id.
  RecordedSurface* recorded = got ? recordSurface(recorderPtr(), surfaces_, got, made) : nullptr;
  if (got && !recorded) return E_OUTOFMEMORY;
  *surface = recorded;
  // A failed inner call is still recorded, with id 0, so replay sees the same result.
  if (recorder().recording()) {
    recorder().begin(RecordOp::GetSurfaceLevel, hr);
    recorder().u32(recorded ? recorded->id() : 0);
    recorder().u32(id());
    recorder().u32(level);
    recorder().end();
  }
  return hr;
}

HRESULT RecordedTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const void* rect, uint32_t flags) {
  const HRESULT hr = inner_->LockRect(level, locked, rect, flags);
  // Only writable locks made while recording are remembered, with their pointer and pitch per
  // level, until the unlock.
  if (SUCCEEDED(hr) && recorder().recording() && !(flags & D3DLOCK_READONLY)) writes_[level] = *locked;
  return hr;
}

HRESULT RecordedTexture::UnlockRect(uint32_t level) {
  auto it = writes_.find(level);
  if (it != writes_.end()) {
    D3DSURFACE_DESC desc;
    const FormatInfo* info = nullptr;
    if (SUCCEEDED(inner_->GetLevelDesc(level, &desc))) info = findFormat(desc.Format);
    if (info && recorder().recording()) {
      // The copied size is pitch times the rows levelRows derives from the format and level
      // height. It does not depend on the locked rectangle.
      const uint32_t pitch = uint32_t(it->second.Pitch), rows = levelRows(*info, desc.Height);
      recorder().begin(RecordOp::TextureData, D3D_OK);
      recorder().u32(id());
      recorder().u32(level);
      recorder().u32(pitch);
      recorder().u32(rows);
      // A slice count of 1 gives 2D levels the same TextureData layout as volume levels.
      recorder().u32(1);
      recorder().bytes(it->second.pBits, size_t(pitch) * rows);
      recorder().end();
    }
    // The entry is erased whether or not a record was written, so a later read-only lock of this
    // level records nothing.
    writes_.erase(it);
  }
  // The bytes are copied before the inner unlock, while pBits still points at locked memory.
  return inner_->UnlockRect(level);
}

HRESULT RecordedVolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const void* box, uint32_t flags) {
  const HRESULT hr = inner_->LockBox(level, locked, box, flags);
  if (SUCCEEDED(hr) && recorder().recording() && !(flags & D3DLOCK_READONLY)) writes_[level] = *locked;
  return hr;
}

HRESULT RecordedVolumeTexture::UnlockBox(uint32_t level) {
  auto it = writes_.find(level);
  if (it != writes_.end()) {
    D3DVOLUME_DESC desc;
    const FormatInfo* info = nullptr;
    if (SUCCEEDED(inner_->GetLevelDesc(level, &desc))) info = findFormat(desc.Format);
    if (info && recorder().recording()) {
      const D3DLOCKED_BOX& box = it->second;
      // Each slice starts SlicePitch bytes after the one before it. Only pitch times rows bytes of
      // each slice are recorded. For example, with pitch 64, 16 rows, slice pitch 1024 and 4
      // slices, four 1024-byte runs are recorded, starting at 0, 1024, 2048 and 3072.
      const uint32_t pitch = uint32_t(box.RowPitch), rows = levelRows(*info, desc.Height);
      recorder().begin(RecordOp::TextureData, D3D_OK);
      recorder().u32(id());
      recorder().u32(level);
      recorder().u32(pitch);
      recorder().u32(rows);
      recorder().u32(desc.Depth);
      for (uint32_t z = 0; z < desc.Depth; ++z)
        recorder().bytes(static_cast<const uint8_t*>(box.pBits) + size_t(z) * uint32_t(box.SlicePitch),
                         size_t(pitch) * rows);
      recorder().end();
    }
    writes_.erase(it);
  }
  return inner_->UnlockBox(level);
}

// ---------------------------------------------------------------------------
// Buffers

namespace {

HRESULT lockBuffer(FrameRecorder& recorder, BufferWrite& write, uint32_t bufferSize, HRESULT hr, uint32_t offset,
                   uint32_t size, void** data, uint32_t flags) {
  if (SUCCEEDED(hr) && recorder.recording() && !(flags & D3DLOCK_READONLY)) {
    write.open = true;
    write.offset = offset;
    // A size of 0 means up to the end of the buffer. Offset 256 in a 1024-byte buffer records 768
    // bytes.
    write.size = size == 0 ? bufferSize - offset : size;
    // data is read only after a successful inner Lock has filled it in.
    write.data = *data;
  }
  return hr;
}

void recordBufferWrite(FrameRecorder& recorder, BufferWrite& write, uint32_t id) {
  if (!write.open) return;
  // open is cleared first, so each lock is recorded at most once, even if recording stopped in
  // between.
  write.open = false;
  if (!recorder.recording()) return;
  recorder.begin(RecordOp::BufferData, D3D_OK);
  recorder.u32(id);
  recorder.u32(write.offset);
  recorder.u32(write.size);
  recorder.bytes(write.data, write.size);
  recorder.end();
}

}  // namespace

HRESULT RecordedVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  return lockBuffer(recorder(), write_, inner_->GetSize(), inner_->Lock(offset, size, data, flags), offset, size,
                    data, flags);
}

HRESULT RecordedVertexBuffer::Unlock() {
  // Recorded before the inner Unlock, because write_.data is valid only while the buffer is
  // locked.
  recordBufferWrite(recorder(), write_, id());
  return inner_->Unlock();
}

HRESULT RecordedIndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  return lockBuffer(recorder(), write_, inner_->GetSize(), inner_->Lock(offset, size, data, flags), offset, size,
                    data, flags);
}

HRESULT RecordedIndexBuffer::Unlock() {
  recordBufferWrite(recorder(), write_, id());
  return inner_->Unlock();
}

}  // namespace qorin::gfx
