/*
 * Replays a frame recording on a real Direct3D 9 device. replayOnDirect3D9 opens the file, makes a
 * windowed HAL device from the header's back buffer and depth formats, then hands each record to a
 * Replayer, which decodes the payload with a ByteCursor and makes the matching device call.
 * Objects the recording names by id live in an ObjectTable, and texture usages are kept so that
 * later data uploads pick their lock flags. Each call's HRESULT is compared with the recorded one
 * and differences go into the Outcome, and the back buffer is copied to an RGB picture just before
 * each Present. A record whose payload is too short or wrongly sized stops the replay.
 */
#include "D3d9Replayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace d3d9replay {

using qorin::ByteCursor;
using qorin::ByteView;
using qorin::gfx::qd9::FrameRecord;
using qorin::gfx::qd9::FrameRecordReader;
using qorin::gfx::qd9::RecordOp;

namespace {

// Only the first 20 differing calls get a line in outcome.differences, while differenceCount still
// counts every one of them.
constexpr size_t kMaxNotedDifferences = 20;

// The kind an id was made as. A lookup with another kind gives null, so a buffer id passed where a
// texture is expected reaches the device as null rather than as a wrongly cast pointer.
enum class Kind { Texture, VolumeTexture, VertexBuffer, IndexBuffer, Declaration, VertexShader, PixelShader, Surface };

// The recording's objects by id, one reference each.
class ObjectTable {
 public:
  ObjectTable() = default;
  // Copying is deleted because each entry holds one reference that clear releases, so a copy would
  // release it twice.
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;
  ~ObjectTable() { clear(); }
  void clear() {
    for (auto& [id, entry] : objects_) entry.object->Release();
    objects_.clear();
  }
  // Takes over the caller's reference. A null object (a failed create or get) stores nothing. An
  // object under id 0 is released at once and never stored, so id 0 always looks up as null. An id
  // already present is released first, so a reused id does not keep its old object alive.
  void put(uint32_t id, Kind kind, IUnknown* object) {
    if (!object) return;
    if (id == 0) {
      object->Release();
      return;
    }
    release(id);
    objects_[id] = {kind, object};
  }
  // Unknown ids are ignored, so a Release record for an object whose creation failed does nothing.
  void release(uint32_t id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return;
    it->second.object->Release();
    objects_.erase(it);
  }
  template <typename T>
  T* get(uint32_t id, Kind kind) const {
    auto it = objects_.find(id);
    return it == objects_.end() || it->second.kind != kind ? nullptr : static_cast<T*>(it->second.object);
  }
  // SetTexture accepts either kind: a 2D texture is tried first, then a volume texture, and null
  // is returned if neither matches.
  IDirect3DBaseTexture9* texture(uint32_t id) const {
    if (auto* t = get<IDirect3DTexture9>(id, Kind::Texture)) return t;
    return get<IDirect3DVolumeTexture9>(id, Kind::VolumeTexture);
  }

 private:
  struct Entry {
    Kind kind;
    IUnknown* object;
  };
  std::map<uint32_t, Entry> objects_;
};

// The DXT formats store 4x4 pixel blocks, so one row of locked data covers four pixel rows.
bool isBlockFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

// The pool a texture is made in here: Direct3D 9 locks default-pool textures
// only when they are dynamic, our device locks any.
D3DPOOL texturePool(DWORD usage, D3DPOOL pool) {
  // For example, usage 0 in D3DPOOL_DEFAULT becomes D3DPOOL_MANAGED so that TextureData can lock
  // it. Render targets, depth stencils and dynamic textures stay in the recorded pool.
  if (pool == D3DPOOL_DEFAULT && !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC)))
    return D3DPOOL_MANAGED;
  return pool;
}

// Dynamic textures are locked with discard and all others with no flags.
DWORD lockFlags(DWORD usage) { return (usage & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0; }

class Replayer {
 public:
  // The device is borrowed. In replayOnDirect3D9 this Replayer, and with it its ObjectTable, is
  // destroyed before the device is released.
  Replayer(IDirect3DDevice9* device, Outcome& outcome) : device_(device), outcome_(outcome) {}
  bool replay(const FrameRecord& record);

 private:
  // Counts the call only when its result differs from the recorded one, and writes a line for the
  // first kMaxNotedDifferences of them.
  void note(const FrameRecord& record, HRESULT hr);
  bool textureData(ByteCursor& c);
  bool bufferData(ByteCursor& c);
  bool constants(const FrameRecord& record, ByteCursor& c);
  void readPresented();

  IDirect3DDevice9* device_;
  Outcome& outcome_;
  ObjectTable objects_;
  std::map<uint32_t, DWORD> usages_;  // textures by id: the usage they were made with
};

void Replayer::note(const FrameRecord& record, HRESULT hr) {
  if (hr == record.result) return;
  ++outcome_.differenceCount;
  if (outcome_.differences.size() >= kMaxNotedDifferences) return;
  char line[160];
  std::snprintf(line, sizeof(line), "record %u %s: %08lX here, %08X recorded", record.index,
                qorin::gfx::qd9::recordOpName(record.op), static_cast<unsigned long>(hr),
                static_cast<uint32_t>(record.result));
  outcome_.differences.push_back(line);
}

// Payload: id, mip level, source row pitch, row count and slice count, then exactly
// pitch*rows*slices bytes; a size mismatch or zero slices counts as damage (false). A missing
// object or a failed GetLevelDesc or lock is not damage: the record returns true and no result is
// noted. Each copy takes the smaller of the recording's and the level's row counts and the smaller
// pitch, so the locked area is not written past its rows or row width.
bool Replayer::textureData(ByteCursor& c) {
  const uint32_t id = c.u32(), level = c.u32(), pitch = c.u32(), rows = c.u32(), slices = c.u32();
  if (!c.ok() || slices == 0 || uint64_t(pitch) * rows * slices != c.remaining()) return false;
  ByteView bytes = c.bytes(c.remaining());
  // usages_[id] inserts usage 0 for an id that was never created, which gives lock flags 0.
  const DWORD flags = lockFlags(usages_[id]);
  if (auto* volume = objects_.get<IDirect3DVolumeTexture9>(id, Kind::VolumeTexture)) {
    D3DVOLUME_DESC desc;
    D3DLOCKED_BOX box;
    if (FAILED(volume->GetLevelDesc(level, &desc)) || FAILED(volume->LockBox(level, &box, nullptr, flags)))
      return true;
    // Rows are counted in blocks for DXT formats: a DXT1 level 10 pixels high has (10+3)/4 = 3
    // block rows.
    const uint32_t ownRows = isBlockFormat(desc.Format) ? (desc.Height + 3) / 4 : desc.Height;
    const uint32_t copy = std::min<uint32_t>(pitch, uint32_t(box.RowPitch));
    // The source row for slice z and row y starts at (z*rows + y)*pitch, while the destination
    // uses the lock's own row and slice pitches.
    for (uint32_t z = 0; z < std::min<uint32_t>(slices, desc.Depth); ++z)
      for (uint32_t y = 0; y < std::min(rows, ownRows); ++y)
        std::memcpy(static_cast<uint8_t*>(box.pBits) + size_t(z) * box.SlicePitch + size_t(y) * box.RowPitch,
                    bytes.data() + (size_t(z) * rows + y) * pitch, copy);
    volume->UnlockBox(level);
    return true;
  }
  // Volume textures are tried first; an id of neither texture kind is dropped without a note.
  if (auto* texture = objects_.get<IDirect3DTexture9>(id, Kind::Texture)) {
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->GetLevelDesc(level, &desc)) || FAILED(texture->LockRect(level, &locked, nullptr, flags)))
      return true;
    const uint32_t ownRows = isBlockFormat(desc.Format) ? (desc.Height + 3) / 4 : desc.Height;
    const uint32_t copy = std::min<uint32_t>(pitch, uint32_t(locked.Pitch));
    for (uint32_t y = 0; y < std::min(rows, ownRows); ++y)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, bytes.data() + size_t(y) * pitch,
                  copy);
    texture->UnlockRect(level);
  }
  return true;
}

// Payload: buffer id, byte offset and size, then exactly size bytes. The id is tried as a vertex
// buffer and as an index buffer; each id has one kind, so at most one write happens. A zero size,
// a missing buffer or a failed lock writes nothing and still returns true.
bool Replayer::bufferData(ByteCursor& c) {
  const uint32_t id = c.u32(), offset = c.u32(), size = c.u32();
  if (!c.ok() || size != c.remaining()) return false;
  ByteView bytes = c.bytes(size);
  auto write = [&](auto* buffer) {
    void* data = nullptr;
    if (!buffer || size == 0 || FAILED(buffer->Lock(offset, size, &data, 0))) return;
    std::memcpy(data, bytes.data(), size);
    buffer->Unlock();
  };
  write(objects_.get<IDirect3DVertexBuffer9>(id, Kind::VertexBuffer));
  write(objects_.get<IDirect3DIndexBuffer9>(id, Kind::IndexBuffer));
  return true;
}

// Payload: start register and count, then 16 bytes per register (four floats or ints), or 4 bytes
// per register for the bool setters. For example, count 3 for SetVertexShaderConstantF needs 48
// bytes. The values are copied into a uint32_t vector so the pointers handed to the device are
// aligned.
bool Replayer::constants(const FrameRecord& record, ByteCursor& c) {
  const uint32_t start = c.u32(), count = c.u32();
  const bool isBool = record.op == RecordOp::SetVertexShaderConstantB || record.op == RecordOp::SetPixelShaderConstantB;
  const uint64_t bytes = uint64_t(count) * (isBool ? 4 : 16);
  if (!c.ok() || bytes != c.remaining()) return false;
  std::vector<uint32_t> values(size_t(bytes / 4));
  if (bytes) std::memcpy(values.data(), c.bytes(size_t(bytes)).data(), size_t(bytes));
  const auto* f = reinterpret_cast<const float*>(values.data());
  const auto* i = reinterpret_cast<const int*>(values.data());
  HRESULT hr = D3D_OK;
  switch (record.op) {
    case RecordOp::SetVertexShaderConstantF: hr = device_->SetVertexShaderConstantF(start, f, count); break;
    case RecordOp::SetVertexShaderConstantI: hr = device_->SetVertexShaderConstantI(start, i, count); break;
    case RecordOp::SetVertexShaderConstantB: hr = device_->SetVertexShaderConstantB(start, i, count); break;
    case RecordOp::SetPixelShaderConstantF: hr = device_->SetPixelShaderConstantF(start, f, count); break;
    case RecordOp::SetPixelShaderConstantI: hr = device_->SetPixelShaderConstantI(start, i, count); break;
    // Only SetPixelShaderConstantB reaches default, since replay sends just the six constant ops
    // here.
    default: hr = device_->SetPixelShaderConstantB(start, i, count); break;
  }
  note(record, hr);
  return true;
}

// The back buffer as it is about to be shown: after a Present with the
// discard swap effect its content is undefined.
void Replayer::readPresented() {
  // The back buffer is copied with GetRenderTargetData into a system-memory surface, and that
  // surface is the one locked and read. Only X8R8G8B8 and A8R8G8B8 are converted; any other format
  // or a failed step leaves the picture as it was. Each successful call overwrites the picture, so
  // the outcome holds the frame of the last Present.
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
  D3DSURFACE_DESC desc;
  IDirect3DSurface9* copy = nullptr;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(backBuffer->GetDesc(&desc)) &&
      (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
      SUCCEEDED(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                     nullptr)) &&
      SUCCEEDED(device_->GetRenderTargetData(backBuffer, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    Picture& picture = outcome_.picture;
    picture.width = desc.Width;
    picture.height = desc.Height;
    // Rows are packed at width*3 bytes with no padding, matching the stride main gives
    // stbi_write_png.
    picture.rgb.resize(size_t(desc.Width) * desc.Height * 3);
    for (uint32_t y = 0; y < desc.Height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
      uint8_t* out = picture.rgb.data() + size_t(y) * desc.Width * 3;
      for (uint32_t x = 0; x < desc.Width; ++x) {  // bytes B, G, R, (A)
        out[x * 3 + 0] = row[x * 4 + 2];
        out[x * 3 + 1] = row[x * 4 + 1];
        out[x * 3 + 2] = row[x * 4 + 0];
      }
    }
    copy->UnlockRect();
  }
  // copy can exist even when a later step failed, so it is released outside the success branch.
  if (copy) copy->Release();
  backBuffer->Release();
}

// Returns false only when a payload is too short or wrongly sized; a failing device call returns
// true and is noted. Release, TextureData and BufferData return before the common note, so their
// results are never compared, and the constant ops note their own.
bool Replayer::replay(const FrameRecord& record) {
  ByteCursor c(record.payload);
  HRESULT hr = D3D_OK;
  switch (record.op) {
    case RecordOp::CreateTexture: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), levels = c.u32(), usage = c.u32(), format = c.u32(),
                     pool = c.u32();
      if (!c.ok()) return false;
      IDirect3DTexture9* made = nullptr;
      hr = device_->CreateTexture(w, h, levels, usage, D3DFORMAT(format), texturePool(usage, D3DPOOL(pool)), &made,
                                  nullptr);
      // The usage is stored even when creation failed, keyed by the recorded id, so that
      // TextureData later picks its lock flags from it.
      usages_[id] = usage;
      // made is null on failure and put then stores nothing, so later records using this id pass
      // null to the device.
      objects_.put(id, Kind::Texture, made);
      break;
    }
    case RecordOp::CreateVolumeTexture: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), d = c.u32(), levels = c.u32(), usage = c.u32(),
                     format = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      IDirect3DVolumeTexture9* made = nullptr;
      hr = device_->CreateVolumeTexture(w, h, d, levels, usage, D3DFORMAT(format), texturePool(usage, D3DPOOL(pool)),
                                        &made, nullptr);
      usages_[id] = usage;
      objects_.put(id, Kind::VolumeTexture, made);
      break;
    }
    case RecordOp::CreateVertexBuffer: {
      const uint32_t id = c.u32(), length = c.u32(), usage = c.u32(), fvf = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      IDirect3DVertexBuffer9* made = nullptr;
      // Buffers are made in their recorded pool; only textures are moved by texturePool.
      hr = device_->CreateVertexBuffer(length, usage, fvf, D3DPOOL(pool), &made, nullptr);
      objects_.put(id, Kind::VertexBuffer, made);
      break;
    }
    case RecordOp::CreateIndexBuffer: {
      const uint32_t id = c.u32(), length = c.u32(), usage = c.u32(), format = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      IDirect3DIndexBuffer9* made = nullptr;
      hr = device_->CreateIndexBuffer(length, usage, D3DFORMAT(format), D3DPOOL(pool), &made, nullptr);
      objects_.put(id, Kind::IndexBuffer, made);
      break;
    }
    case RecordOp::CreateVertexDeclaration: {
      const uint32_t id = c.u32(), count = c.u32();
      // At most 64 elements, each kVertexElementSize bytes in the payload; the end marker is not
      // read from the payload but appended below.
      if (!c.ok() || count > 64 || uint64_t(count) * qorin::gfx::qd9::kVertexElementSize != c.remaining())
        return false;
      std::vector<D3DVERTEXELEMENT9> elements;
      for (uint32_t i = 0; i < count; ++i) {
        D3DVERTEXELEMENT9 e;
        e.Stream = c.u16();
        e.Offset = c.u16();
        e.Type = c.u8();
        e.Method = c.u8();
        e.Usage = c.u8();
        e.UsageIndex = c.u8();
        elements.push_back(e);
      }
      elements.push_back(D3DVERTEXELEMENT9 D3DDECL_END());
      IDirect3DVertexDeclaration9* made = nullptr;
      hr = device_->CreateVertexDeclaration(elements.data(), &made);
      objects_.put(id, Kind::Declaration, made);
      break;
    }
    case RecordOp::CreateVertexShader:
    case RecordOp::CreatePixelShader: {
      const uint32_t id = c.u32(), count = c.u32();
      // Payload: id and token count, then count 32-bit shader tokens filling the rest exactly.
      if (!c.ok() || uint64_t(count) * 4 != c.remaining()) return false;
      std::vector<DWORD> tokens(count);
      for (DWORD& token : tokens) token = c.u32();
      if (record.op == RecordOp::CreateVertexShader) {
        IDirect3DVertexShader9* made = nullptr;
        hr = device_->CreateVertexShader(tokens.data(), &made);
        objects_.put(id, Kind::VertexShader, made);
      } else {
        IDirect3DPixelShader9* made = nullptr;
        hr = device_->CreatePixelShader(tokens.data(), &made);
        objects_.put(id, Kind::PixelShader, made);
      }
      break;
    }
    case RecordOp::CreateDepthStencilSurface: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), format = c.u32(), multiSample = c.u32(),
                     quality = c.u32(), discard = c.u32();
      if (!c.ok()) return false;
      IDirect3DSurface9* made = nullptr;
      hr = device_->CreateDepthStencilSurface(w, h, D3DFORMAT(format), D3DMULTISAMPLE_TYPE(multiSample), quality,
                                              discard, &made, nullptr);
      objects_.put(id, Kind::Surface, made);
      break;
    }
    case RecordOp::GetSurfaceLevel: {
      const uint32_t id = c.u32(), textureId = c.u32(), level = c.u32();
      if (!c.ok()) return false;
      IDirect3DSurface9* got = nullptr;
      auto* texture = objects_.get<IDirect3DTexture9>(textureId, Kind::Texture);
      // A missing texture gives D3DERR_INVALIDCALL here, so the call is still compared with the
      // recorded result.
      hr = texture ? texture->GetSurfaceLevel(level, &got) : D3DERR_INVALIDCALL;
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetRenderTarget: {
      const uint32_t id = c.u32(), index = c.u32();
      if (!c.ok()) return false;
      IDirect3DSurface9* got = nullptr;
      hr = device_->GetRenderTarget(index, &got);
      // Each get hands over a reference, which the table keeps until the recorded Release or until
      // the id is reused.
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetDepthStencilSurface: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      IDirect3DSurface9* got = nullptr;
      hr = device_->GetDepthStencilSurface(&got);
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetBackBuffer: {
      const uint32_t id = c.u32(), swapChain = c.u32(), index = c.u32(), type = c.u32();
      if (!c.ok()) return false;
      IDirect3DSurface9* got = nullptr;
      hr = device_->GetBackBuffer(swapChain, index, D3DBACKBUFFER_TYPE(type), &got);
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::Release: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      objects_.release(id);
      return true;
    }
    case RecordOp::TextureData:
      return textureData(c);
    case RecordOp::BufferData:
      return bufferData(c);
    case RecordOp::SetRenderTarget: {
      const uint32_t index = c.u32(), id = c.u32();
      if (!c.ok()) return false;
      // An id that is unknown or not a surface is passed to the device as null.
      hr = device_->SetRenderTarget(index, objects_.get<IDirect3DSurface9>(id, Kind::Surface));
      break;
    }
    case RecordOp::SetDepthStencilSurface: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetDepthStencilSurface(objects_.get<IDirect3DSurface9>(id, Kind::Surface));
      break;
    }
    case RecordOp::SetViewport: {
      D3DVIEWPORT9 viewport;
      viewport.X = c.u32();
      viewport.Y = c.u32();
      viewport.Width = c.u32();
      viewport.Height = c.u32();
      viewport.MinZ = c.f32();
      viewport.MaxZ = c.f32();
      if (!c.ok()) return false;
      hr = device_->SetViewport(&viewport);
      break;
    }
    case RecordOp::SetVertexShader: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetVertexShader(objects_.get<IDirect3DVertexShader9>(id, Kind::VertexShader));
      break;
    }
    case RecordOp::SetPixelShader: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetPixelShader(objects_.get<IDirect3DPixelShader9>(id, Kind::PixelShader));
      break;
    }
    case RecordOp::SetVertexShaderConstantF:
    case RecordOp::SetVertexShaderConstantI:
    case RecordOp::SetVertexShaderConstantB:
    case RecordOp::SetPixelShaderConstantF:
    case RecordOp::SetPixelShaderConstantI:
    case RecordOp::SetPixelShaderConstantB:
      return constants(record, c);
    case RecordOp::SetTexture: {
      const uint32_t stage = c.u32(), id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetTexture(stage, objects_.texture(id));
      break;
    }
    case RecordOp::SetSamplerState: {
      const uint32_t sampler = c.u32(), type = c.u32(), value = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), value);
      break;
    }
    case RecordOp::SetRenderState: {
      const uint32_t state = c.u32(), value = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetRenderState(D3DRENDERSTATETYPE(state), value);
      break;
    }
    case RecordOp::SetTransform: {
      const uint32_t state = c.u32();
      D3DMATRIX m;
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) m.m[row][column] = c.f32();
      if (!c.ok()) return false;
      hr = device_->SetTransform(D3DTRANSFORMSTATETYPE(state), &m);
      break;
    }
    case RecordOp::SetStreamSource: {
      const uint32_t stream = c.u32(), id = c.u32(), offset = c.u32(), stride = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetStreamSource(stream, objects_.get<IDirect3DVertexBuffer9>(id, Kind::VertexBuffer), offset,
                                    stride);
      break;
    }
    case RecordOp::SetIndices: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetIndices(objects_.get<IDirect3DIndexBuffer9>(id, Kind::IndexBuffer));
      break;
    }
    case RecordOp::SetVertexDeclaration: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_->SetVertexDeclaration(objects_.get<IDirect3DVertexDeclaration9>(id, Kind::Declaration));
      break;
    }
    case RecordOp::Clear: {
      const uint32_t count = c.u32(), flags = c.u32(), colour = c.u32();
      const float z = c.f32();
      const uint32_t stencil = c.u32();
      // Payload: rect count, flags, colour, z and stencil, then 16 bytes per rect; null is passed
      // instead of the rects when the count is 0.
      if (!c.ok() || uint64_t(count) * 16 != c.remaining()) return false;
      std::vector<D3DRECT> rects(count);
      for (D3DRECT& r : rects) {
        r.x1 = c.i32();
        r.y1 = c.i32();
        r.x2 = c.i32();
        r.y2 = c.i32();
      }
      hr = device_->Clear(count, count ? rects.data() : nullptr, flags, colour, z, stencil);
      break;
    }
    case RecordOp::BeginScene:
      hr = device_->BeginScene();
      break;
    case RecordOp::EndScene:
      hr = device_->EndScene();
      break;
    case RecordOp::DrawPrimitive: {
      const uint32_t type = c.u32(), start = c.u32(), count = c.u32();
      if (!c.ok()) return false;
      hr = device_->DrawPrimitive(D3DPRIMITIVETYPE(type), start, count);
      break;
    }
    case RecordOp::DrawIndexedPrimitive: {
      const uint32_t type = c.u32();
      const int32_t base = c.i32();
      const uint32_t minIndex = c.u32(), vertices = c.u32(), start = c.u32(), count = c.u32();
      if (!c.ok()) return false;
      hr = device_->DrawIndexedPrimitive(D3DPRIMITIVETYPE(type), base, minIndex, vertices, start, count);
      break;
    }
    case RecordOp::Present:
      // presented is set even if Present fails, so main reports an unreadable back buffer rather
      // than a recording without Present.
      readPresented();
      hr = device_->Present(nullptr, nullptr, nullptr, nullptr);
      outcome_.presented = true;
      break;
    default:
      return true;  // an op of a later version
  }
  note(record, hr);
  return true;
}

}  // namespace

// Returns true only when every record was replayed and the reader ended without an error.
// outcome.records counts the records replayed before any damage, and the device lives only for
// this call.
bool replayOnDirect3D9(IDirect3D9* d3d, HWND window, ByteView file, Outcome& outcome) {
  FrameRecordReader reader;
  if (!reader.open(file)) {
    outcome.error = reader.error();
    return false;
  }
  const auto& header = reader.header();
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = header.backBufferWidth;
  parameters.BackBufferHeight = header.backBufferHeight;
  parameters.BackBufferFormat = D3DFORMAT(header.backBufferFormat);
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  // Depth format 0 in the header means no automatic depth buffer.
  parameters.EnableAutoDepthStencil = header.depthFormat != 0;
  parameters.AutoDepthStencilFormat = D3DFORMAT(header.depthFormat);
  // The picture is read before Present: waiting for the display gains nothing.
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

  // The viewer's order: hardware vertex processing first, then software.
  IDirect3DDevice9* device = nullptr;
  HRESULT hr = E_FAIL;
  for (DWORD behaviour : {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING)}) {
    // Each attempt gets a fresh copy of the parameters, since CreateDevice may change the
    // structure it is given.
    D3DPRESENT_PARAMETERS tried = parameters;
    hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &tried, &device);
    if (SUCCEEDED(hr)) break;
  }
  // hr holds the last attempt's result, from software vertex processing, for the message.
  if (!device) {
    char text[96];
    std::snprintf(text, sizeof(text), "no Direct3D 9 HAL device could be made (hr %08lX)",
                  static_cast<unsigned long>(hr));
    outcome.error = text;
    return false;
  }
  bool whole = true;
  {
    Replayer replayer(device, outcome);
    FrameRecord record;
    // next returns false both at the end of the file and on a read error; reader.error() tells the
    // two apart after the loop.
    while (reader.next(record)) {
      if (!replayer.replay(record)) {
        outcome.error = "record " + std::to_string(record.index) + " (" +
                        qorin::gfx::qd9::recordOpName(record.op) +
                        ") is damaged: its payload does not hold what the call needs";
        whole = false;
        break;
      }
      ++outcome.records;
    }
    if (whole && !reader.error().empty()) {
      outcome.error = reader.error();
      whole = false;
    }
  }
  device->Release();
  return whole;
}

}  // namespace d3d9replay
