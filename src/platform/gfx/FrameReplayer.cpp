/*
 * Plays a frame recording back on a given device. replayFrameRecording opens the file with
 * FrameRecordReader and hands each record to a Replayer. The Replayer decodes the op's payload,
 * makes the same call on the device and compares the HRESULT it gets with the recorded one.
 * Objects the recording names by id live in an ObjectTable, which holds one reference to each
 * until a Release record arrives or the replay ends. A payload that does not fit its op stops the
 * replay with an error; a differing result is only counted and noted.
 */
#include "platform/gfx/FrameReplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace qorin::gfx {

using qd9::FrameRecord;
using qd9::RecordOp;

// Checks and reads only the header, through the same reader the replay uses, so it accepts exactly
// the files the replay would open.
bool readFrameRecordingHeader(ByteView file, qd9::FrameRecordHeader& header, std::string& error) {
  qd9::FrameRecordReader reader;
  if (!reader.open(file)) {
    error = reader.error();
    return false;
  }
  header = reader.header();
  return true;
}

namespace {

// The kind an id was made as. Lookups ask for a kind, so a texture id passed where a surface is
// expected yields null instead of a wrongly cast pointer.
enum class Kind { Texture, VolumeTexture, VertexBuffer, IndexBuffer, Declaration, VertexShader, PixelShader, Surface };

// The recording's objects by id, each holding one reference, with its kind:
// an id used for an object of another kind counts as none.
class ObjectTable {
 public:
  ObjectTable() = default;
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;
  // Every reference the table still holds is released when the replay ends, including objects the
  // recording never released.
  ~ObjectTable() {
    for (auto& [id, entry] : objects_) entry.object->Release();
  }
  // Takes the reference. An object made where the recorded call made none
  // (id 0) is dropped.
  void put(uint32_t id, Kind kind, Unknown* object) {
    // A null object (the call failed or made nothing) leaves the table unchanged, so an earlier
    // object under that id survives.
    if (!object) return;
    if (id == 0) {
      object->Release();
      return;
    }
    // Reusing an id releases the old object first, so its reference cannot leak.
    release(id);
    objects_[id] = {kind, object};
  }
  void release(uint32_t id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return;
    it->second.object->Release();
    objects_.erase(it);
  }
  // Returns null for an unknown id, for id 0, and for an id of another kind.
  template <typename T>
  T* get(uint32_t id, Kind kind) const {
    auto it = objects_.find(id);
    return it == objects_.end() || it->second.kind != kind ? nullptr : static_cast<T*>(it->second.object);
  }
  // A SetTexture id may name either a 2D or a volume texture; 2D is tried first.
  BaseTexture* texture(uint32_t id) const {
    if (Texture* t = get<Texture>(id, Kind::Texture)) return t;
    return get<VolumeTexture>(id, Kind::VolumeTexture);
  }

 private:
  struct Entry {
    Kind kind;
    Unknown* object;
  };
  std::unordered_map<uint32_t, Entry> objects_;
};

// Replays records one at a time in file order. Results and the presented picture go into outcome_;
// objects_ is destroyed with the Replayer, which releases every remaining object.
class Replayer {
 public:
  Replayer(Device& device, ReplayOutcome& outcome) : device_(device), outcome_(outcome) {}

  // False when the record's payload does not hold what its op needs.
  bool replay(const FrameRecord& record);

 private:
  void note(const FrameRecord& record, HRESULT hr);
  bool textureData(ByteCursor& c);
  bool bufferData(ByteCursor& c);
  bool constants(const FrameRecord& record, ByteCursor& c);
  void readPresented();

  Device& device_;
  ReplayOutcome& outcome_;
  ObjectTable objects_;
};

// Every mismatch is counted, but only the first kMaxNotedDifferences get a line; snprintf cuts an
// overlong line to the 160-byte buffer.
void Replayer::note(const FrameRecord& record, HRESULT hr) {
  if (hr == record.result) return;
  ++outcome_.differenceCount;
  if (outcome_.differences.size() >= kMaxNotedDifferences) return;
  char line[160];
  std::snprintf(line, sizeof(line), "record %u %s: %08X here, %08X recorded", record.index,
                qd9::recordOpName(record.op), uint32_t(hr), uint32_t(record.result));
  outcome_.differences.push_back(line);
}

// Returns false only when the payload is malformed. A missing texture or a failed lock skips the
// write and still returns true, and no difference is noted, because the recording holds no result
// to compare with.
bool Replayer::textureData(ByteCursor& c) {
  const uint32_t id = c.u32(), level = c.u32(), pitch = c.u32(), rows = c.u32(), slices = c.u32();
  // The payload must hold exactly pitch x rows x slices bytes, computed in 64 bits so the product
  // cannot wrap. Example: pitch 256, 64 rows and 1 slice need 16384 bytes. A count of 0 slices is
  // refused.
  if (!c.ok() || slices == 0 || uint64_t(pitch) * rows * slices != c.remaining()) return false;
  ByteView bytes = c.bytes(c.remaining());
  if (auto* volume = objects_.get<VolumeTexture>(id, Kind::VolumeTexture)) {
    D3DVOLUME_DESC desc;
    D3DLOCKED_BOX box;
    if (FAILED(volume->GetLevelDesc(level, &desc)) || FAILED(volume->LockBox(level, &box, nullptr, D3DLOCK_DISCARD)))
      return true;
    const uint32_t rowPitch = uint32_t(box.RowPitch), slicePitch = uint32_t(box.SlicePitch);
    // Each row copies the narrower of the recorded pitch and this device's pitch. A wider recorded
    // row is cut off; a narrower one leaves the rest of this device's row as the lock left it.
    const uint32_t copy = std::min(pitch, rowPitch);
    // The rows in each slice are taken as slicePitch / rowPitch. A row pitch of 0 copies nothing,
    // which avoids a division by zero.
    const uint32_t ownRows = rowPitch ? std::min(rows, slicePitch / rowPitch) : 0;
    // Slices beyond the level's depth are skipped. The source offset still steps by the recorded
    // rows per slice.
    for (uint32_t z = 0; z < std::min(slices, desc.Depth); ++z)
      for (uint32_t y = 0; y < ownRows; ++y)
        std::memcpy(static_cast<uint8_t*>(box.pBits) + size_t(z) * slicePitch + size_t(y) * rowPitch,
                    bytes.data() + (size_t(z) * rows + y) * pitch, copy);
    volume->UnlockBox(level);
    return true;
  }
  if (auto* texture = objects_.get<Texture>(id, Kind::Texture)) {
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->GetLevelDesc(level, &desc)) ||
        FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_DISCARD)))
      return true;
    // DXT levels are stored in rows of 4x4 blocks, so a height of 30 gives (30 + 3) / 4 = 8 rows.
    const bool blocks = desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5;
    const uint32_t ownRows = std::min(rows, blocks ? (desc.Height + 3) / 4 : desc.Height);
    const uint32_t copy = std::min(pitch, uint32_t(locked.Pitch));
    for (uint32_t y = 0; y < ownRows; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch),
                  bytes.data() + size_t(y) * pitch, copy);
    texture->UnlockRect(level);
  }
  return true;
}

// Whether the id names a vertex or an index buffer decides which write takes effect; the other
// lookup gives null and its write returns at once.
bool Replayer::bufferData(ByteCursor& c) {
  const uint32_t id = c.u32(), offset = c.u32(), size = c.u32();
  if (!c.ok() || size != c.remaining()) return false;
  ByteView bytes = c.bytes(size);
  auto write = [&](auto* buffer) {
    void* data = nullptr;
    // An empty write is skipped, as is a buffer that cannot be locked.
    if (!buffer || size == 0 || FAILED(buffer->Lock(offset, size, &data, 0))) return;
    std::memcpy(data, bytes.data(), size);
    buffer->Unlock();
  };
  write(objects_.get<VertexBuffer>(id, Kind::VertexBuffer));
  write(objects_.get<IndexBuffer>(id, Kind::IndexBuffer));
  return true;
}

bool Replayer::constants(const FrameRecord& record, ByteCursor& c) {
  const uint32_t start = c.u32(), count = c.u32();
  const bool isBool = record.op == RecordOp::SetVertexShaderConstantB || record.op == RecordOp::SetPixelShaderConstantB;
  const uint64_t bytes = uint64_t(count) * (isBool ? 4 : 16);
  if (!c.ok() || bytes != c.remaining()) return false;
  // Copied out: the payload need not be aligned for floats.
  std::vector<uint32_t> values(size_t(bytes / 4));
  if (bytes) std::memcpy(values.data(), c.bytes(size_t(bytes)).data(), size_t(bytes));
  const auto* f = reinterpret_cast<const float*>(values.data());
  const auto* i = reinterpret_cast<const int32_t*>(values.data());
  HRESULT hr = D3D_OK;
  switch (record.op) {
    case RecordOp::SetVertexShaderConstantF: hr = device_.SetVertexShaderConstantF(start, f, count); break;
    case RecordOp::SetVertexShaderConstantI: hr = device_.SetVertexShaderConstantI(start, i, count); break;
    case RecordOp::SetVertexShaderConstantB: hr = device_.SetVertexShaderConstantB(start, i, count); break;
    case RecordOp::SetPixelShaderConstantF: hr = device_.SetPixelShaderConstantF(start, f, count); break;
    case RecordOp::SetPixelShaderConstantI: hr = device_.SetPixelShaderConstantI(start, i, count); break;
    // replay only sends the six constant ops here, so the default case can only be
    // SetPixelShaderConstantB.
    default: hr = device_.SetPixelShaderConstantB(start, i, count); break;
  }
  note(record, hr);
  return true;
}

// Reads back buffer 0 of swap chain 0 into the outcome's picture. If the buffer cannot be got, the
// picture keeps what it held.
void Replayer::readPresented() {
  RefPtr<Surface> backBuffer;
  if (SUCCEEDED(device_.GetBackBuffer(0, 0, 0, backBuffer.put())))
    device_.ReadSurfacePixels(backBuffer.get(), outcome_.picture);
}

// Returns false only when the payload is too short or its counts do not match its length. Calls
// that fail on this device still return true, with the difference noted.
bool Replayer::replay(const FrameRecord& record) {
  ByteCursor c(record.payload);
  HRESULT hr = D3D_OK;
  switch (record.op) {
    case RecordOp::CreateTexture: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), levels = c.u32(), usage = c.u32(), format = c.u32(),
                     pool = c.u32();
      if (!c.ok()) return false;
      Texture* made = nullptr;
      // made is left null when the call fails, and put then ignores it.
      hr = device_.CreateTexture(w, h, levels, usage, D3DFORMAT(format), D3DPOOL(pool), &made);
      objects_.put(id, Kind::Texture, made);
      break;
    }
    case RecordOp::CreateVolumeTexture: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), d = c.u32(), levels = c.u32(), usage = c.u32(),
                     format = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      VolumeTexture* made = nullptr;
      hr = device_.CreateVolumeTexture(w, h, d, levels, usage, D3DFORMAT(format), D3DPOOL(pool), &made);
      objects_.put(id, Kind::VolumeTexture, made);
      break;
    }
    case RecordOp::CreateVertexBuffer: {
      const uint32_t id = c.u32(), length = c.u32(), usage = c.u32(), fvf = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      VertexBuffer* made = nullptr;
      hr = device_.CreateVertexBuffer(length, usage, fvf, D3DPOOL(pool), &made);
      objects_.put(id, Kind::VertexBuffer, made);
      break;
    }
    case RecordOp::CreateIndexBuffer: {
      const uint32_t id = c.u32(), length = c.u32(), usage = c.u32(), format = c.u32(), pool = c.u32();
      if (!c.ok()) return false;
      IndexBuffer* made = nullptr;
      hr = device_.CreateIndexBuffer(length, usage, D3DFORMAT(format), D3DPOOL(pool), &made);
      objects_.put(id, Kind::IndexBuffer, made);
      break;
    }
    case RecordOp::CreateVertexDeclaration: {
      const uint32_t id = c.u32(), count = c.u32();
      // The element bytes must match the count exactly, and more than 64 elements are refused.
      if (!c.ok() || uint64_t(count) * qd9::kVertexElementSize != c.remaining() || count > 64) return false;
      // The vector holds one more element than the count and is filled with D3DDECL_END, so the
      // last slot stays the end marker that the format leaves out; the loop stops before
      // overwriting it.
      std::vector<D3DVERTEXELEMENT9> elements(count + 1, D3DDECL_END);
      for (D3DVERTEXELEMENT9& e : elements) {
        if (&e == &elements.back()) break;
        e.Stream = c.u16();
        e.Offset = c.u16();
        e.Type = c.u8();
        e.Method = c.u8();
        e.Usage = c.u8();
        e.UsageIndex = c.u8();
      }
      VertexDeclaration* made = nullptr;
      hr = device_.CreateVertexDeclaration(elements.data(), &made);
      objects_.put(id, Kind::Declaration, made);
      break;
    }
    case RecordOp::CreateVertexShader:
    case RecordOp::CreatePixelShader: {
      const uint32_t id = c.u32(), count = c.u32();
      // Each shader token takes 4 bytes, so the payload after id and count must be exactly count x
      // 4 bytes.
      if (!c.ok() || uint64_t(count) * 4 != c.remaining()) return false;
      std::vector<uint32_t> tokens(count);
      for (uint32_t& token : tokens) token = c.u32();
      if (record.op == RecordOp::CreateVertexShader) {
        VertexShader* made = nullptr;
        hr = device_.CreateVertexShader(tokens, &made);
        objects_.put(id, Kind::VertexShader, made);
      } else {
        PixelShader* made = nullptr;
        hr = device_.CreatePixelShader(tokens, &made);
        objects_.put(id, Kind::PixelShader, made);
      }
      break;
    }
    case RecordOp::CreateDepthStencilSurface: {
      const uint32_t id = c.u32(), w = c.u32(), h = c.u32(), format = c.u32(), multiSample = c.u32(),
                     quality = c.u32(), discard = c.u32();
      if (!c.ok()) return false;
      Surface* made = nullptr;
      hr = device_.CreateDepthStencilSurface(w, h, D3DFORMAT(format), D3DMULTISAMPLE_TYPE(multiSample), quality,
                                             int32_t(discard), &made);
      objects_.put(id, Kind::Surface, made);
      break;
    }
    case RecordOp::GetSurfaceLevel: {
      const uint32_t id = c.u32(), textureId = c.u32(), level = c.u32();
      if (!c.ok()) return false;
      Surface* got = nullptr;
      Texture* texture = objects_.get<Texture>(textureId, Kind::Texture);
      // An id that does not name a 2D texture gives D3DERR_INVALIDCALL here, and that result is
      // compared with the recorded one like any call's.
      hr = texture ? texture->GetSurfaceLevel(level, &got) : D3DERR_INVALIDCALL;
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetRenderTarget: {
      const uint32_t id = c.u32(), index = c.u32();
      if (!c.ok()) return false;
      Surface* got = nullptr;
      hr = device_.GetRenderTarget(index, &got);
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetDepthStencilSurface: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      Surface* got = nullptr;
      hr = device_.GetDepthStencilSurface(&got);
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::GetBackBuffer: {
      const uint32_t id = c.u32(), swapChain = c.u32(), index = c.u32(), type = c.u32();
      if (!c.ok()) return false;
      Surface* got = nullptr;
      hr = device_.GetBackBuffer(swapChain, index, type, &got);
      objects_.put(id, Kind::Surface, got);
      break;
    }
    case RecordOp::Release: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      // No device call is made, so nothing is noted. An unknown id is ignored.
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
      // An unknown id, or one of another kind, is passed to the device as a null surface.
      hr = device_.SetRenderTarget(index, objects_.get<Surface>(id, Kind::Surface));
      break;
    }
    case RecordOp::SetDepthStencilSurface: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetDepthStencilSurface(objects_.get<Surface>(id, Kind::Surface));
      break;
    }
    case RecordOp::SetViewport: {
      // Braced initialisers are evaluated left to right, so the fields are read in payload order:
      // x, y, width, height, minZ, maxZ.
      D3DVIEWPORT9 viewport{c.u32(), c.u32(), c.u32(), c.u32(), c.f32(), c.f32()};
      if (!c.ok()) return false;
      hr = device_.SetViewport(&viewport);
      break;
    }
    case RecordOp::SetVertexShader: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetVertexShader(objects_.get<VertexShader>(id, Kind::VertexShader));
      break;
    }
    case RecordOp::SetPixelShader: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetPixelShader(objects_.get<PixelShader>(id, Kind::PixelShader));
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
      hr = device_.SetTexture(stage, objects_.texture(id));
      break;
    }
    case RecordOp::SetSamplerState: {
      const uint32_t sampler = c.u32(), type = c.u32(), value = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), value);
      break;
    }
    case RecordOp::SetRenderState: {
      const uint32_t state = c.u32(), value = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetRenderState(D3DRENDERSTATETYPE(state), value);
      break;
    }
    case RecordOp::SetTransform: {
      const uint32_t state = c.u32();
      Matrix m;
      // Reads the 16 floats row by row, the same order the recording used to write them.
      for (auto& row : m.m)
        for (float& value : row) value = c.f32();
      if (!c.ok()) return false;
      hr = device_.SetTransform(D3DTRANSFORMSTATETYPE(state), &m);
      break;
    }
    case RecordOp::SetStreamSource: {
      const uint32_t stream = c.u32(), id = c.u32(), offset = c.u32(), stride = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetStreamSource(stream, objects_.get<VertexBuffer>(id, Kind::VertexBuffer), offset, stride);
      break;
    }
    case RecordOp::SetIndices: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetIndices(objects_.get<IndexBuffer>(id, Kind::IndexBuffer));
      break;
    }
    case RecordOp::SetVertexDeclaration: {
      const uint32_t id = c.u32();
      if (!c.ok()) return false;
      hr = device_.SetVertexDeclaration(objects_.get<VertexDeclaration>(id, Kind::Declaration));
      break;
    }
    case RecordOp::Clear: {
      const uint32_t count = c.u32(), flags = c.u32(), colour = c.u32();
      const float z = c.f32();
      const uint32_t stencil = c.u32();
      // Each rect is 4 i32, or 16 bytes, so a count of 2 needs exactly 32 bytes after stencil.
      if (!c.ok() || uint64_t(count) * 16 != c.remaining()) return false;
      std::vector<int32_t> rects(size_t(count) * 4);
      for (int32_t& v : rects) v = c.i32();
      // With no rects, a null pointer is passed, as Clear expects when it should clear the whole
      // target.
      hr = device_.Clear(count, count ? rects.data() : nullptr, flags, colour, z, stencil);
      break;
    }
    case RecordOp::BeginScene:
      hr = device_.BeginScene();
      break;
    case RecordOp::EndScene:
      hr = device_.EndScene();
      break;
    case RecordOp::DrawPrimitive: {
      const uint32_t type = c.u32(), start = c.u32(), count = c.u32();
      if (!c.ok()) return false;
      hr = device_.DrawPrimitive(D3DPRIMITIVETYPE(type), start, count);
      break;
    }
    case RecordOp::DrawIndexedPrimitive: {
      const uint32_t type = c.u32();
      const int32_t base = c.i32();
      const uint32_t minIndex = c.u32(), vertices = c.u32(), start = c.u32(), count = c.u32();
      if (!c.ok()) return false;
      hr = device_.DrawIndexedPrimitive(D3DPRIMITIVETYPE(type), base, minIndex, vertices, start, count);
      break;
    }
    case RecordOp::Present:
      // The back buffer is read before Present is called, so the picture holds what the recorded
      // calls drew.
      readPresented();
      hr = device_.Present(nullptr, nullptr, nullptr, nullptr);
      // Set whether or not Present succeeds; a different result still shows up as a difference.
      outcome_.presented = true;
      break;
    // An op of a later version: its payload is skipped.
    default:
      // An op of a later version: its payload is skipped.
      return true;
  }
  // Every case that breaks out of the switch reaches here, so each replayed device call is
  // compared once.
  note(record, hr);
  return true;
}

}  // namespace

// Fills outcome.header once the file opens, and counts in outcome.records each record replayed in
// full. The reader stops after the Present record or at the header's count. Returns false with
// outcome.error set when the file does not open, a payload is damaged, or a record is cut short.
bool replayFrameRecording(Device& device, ByteView file, ReplayOutcome& outcome) {
  qd9::FrameRecordReader reader;
  if (!reader.open(file)) {
    outcome.error = reader.error();
    return false;
  }
  outcome.header = reader.header();
  Replayer replayer(device, outcome);
  FrameRecord record;
  while (reader.next(record)) {
    if (!replayer.replay(record)) {
      outcome.error = "record " + std::to_string(record.index) + " (" + qd9::recordOpName(record.op) +
                      ") is damaged: its payload does not hold what the call needs";
      return false;
    }
    ++outcome.records;
  }
  // The reader's error is set when a record ran past the end of the file; it is checked after the
  // loop, since next() only returns false.
  if (!reader.error().empty()) {
    outcome.error = reader.error();
    return false;
  }
  return true;
}

}  // namespace qorin::gfx
