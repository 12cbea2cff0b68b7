#include "platform/gfx/RecordingDevice.h"

#include <new>

#include "platform/gfx/FrameRecorder.h"
#include "platform/gfx/RecordedObjects.h"

namespace qorin::gfx {

using qd9::RecordOp;

namespace {

// One record of whole-number values, when the frame is being recorded.
template <typename... Values>
void record(FrameRecorder& recorder, RecordOp op, HRESULT hr, Values... values) {
  // Outside a recording the call has already been forwarded, and nothing more happens.
  if (!recorder.recording()) return;
  recorder.begin(op, hr);
  (recorder.u32(uint32_t(values)), ...);
  recorder.end();
}

// Hands a made object to the caller as its recorded stand-in; a failed call
// records id 0.
template <typename Recorded, typename Interface>
uint32_t handOutMade(const std::shared_ptr<FrameRecorder>& recorder, HRESULT& hr, Interface* made,
                     Interface** out) {
  // A failed create yields no object, so id 0 is recorded and the inner hr is kept.
  if (!made) return 0;
  const uint32_t id = recorder->newId();
  auto* recorded = new (std::nothrow) Recorded(recorder, id, RefPtr<Interface>(made));
  if (!recorded) {
    // Wrapping failed, so the call reports out of memory and records id 0, even though the inner
    // create succeeded.
    hr = E_OUTOFMEMORY;
    return 0;
  }
  *out = recorded;
  return id;
}

}  // namespace

RecordingDevice* RecordingDevice::wrap(Device* device, const D3DPRESENT_PARAMETERS& parameters) {
  // A null device yields null without taking anything over.
  if (!device) return nullptr;
  auto* wrapped = new (std::nothrow) RecordingDevice(device, parameters);
  // wrap owns the device reference from here on: it releases the device when the wrapper cannot be
  // allocated, so the caller gives up that reference either way.
  if (!wrapped) device->Release();
  return wrapped;
}

RecordingDevice::RecordingDevice(Device* device, const D3DPRESENT_PARAMETERS& parameters)
    : inner_(device),
      parameters_(parameters),
      recorder_(std::make_shared<FrameRecorder>()),
      surfaces_(std::make_shared<SurfaceTable>()) {}

RecordingDevice::~RecordingDevice() = default;

// These pass straight through to the recorder, which keeps the recording's bytes, whether it
// finished and why it was dropped.
std::vector<uint8_t> RecordingDevice::takeRecording() { return recorder_->takeFile(); }
bool RecordingDevice::presented() const { return recorder_->finished(); }
const std::string& RecordingDevice::abandoned() const { return recorder_->abandoned(); }

// ---------------------------------------------------------------------------
// Objects made

HRESULT RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       D3DFORMAT format, D3DPOOL pool, Texture** texture, void* sharedHandle) {
  // With a null out pointer the inner device reports the error and nothing is recorded. Every
  // create and get below does the same.
  if (!texture) return inner_->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
  Texture* made = nullptr;
  HRESULT hr = inner_->CreateTexture(width, height, levels, usage, format, pool, &made, sharedHandle);
  *texture = nullptr;
  uint32_t id = 0;
  // Written out by hand instead of with handOutMade, because RecordedTexture also needs the
  // surface table to wrap the surfaces of its levels.
  if (made) {
    id = recorder_->newId();
    auto* recorded = new (std::nothrow) RecordedTexture(recorder_, id, RefPtr<Texture>(made), surfaces_);
    if (recorded) {
      *texture = recorded;
    } else {
      hr = E_OUTOFMEMORY;
      id = 0;
    }
  }
  // Recorded whether or not the create succeeded. A failure carries id 0 and the failing hr.
  record(*recorder_, RecordOp::CreateTexture, hr, id, width, height, levels, usage, format, pool);
  return hr;
}

HRESULT RecordingDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                             uint32_t usage, D3DFORMAT format, D3DPOOL pool, VolumeTexture** texture,
                                             void* sharedHandle) {
  if (!texture)
    return inner_->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture, sharedHandle);
  VolumeTexture* made = nullptr;
  HRESULT hr = inner_->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, &made, sharedHandle);
  *texture = nullptr;
  const uint32_t id = handOutMade<RecordedVolumeTexture>(recorder_, hr, made, texture);
  record(*recorder_, RecordOp::CreateVolumeTexture, hr, id, width, height, depth, levels, usage, format, pool);
  return hr;
}

HRESULT RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                            VertexBuffer** buffer, void* sharedHandle) {
  if (!buffer) return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle);
  VertexBuffer* made = nullptr;
  HRESULT hr = inner_->CreateVertexBuffer(length, usage, fvf, pool, &made, sharedHandle);
  *buffer = nullptr;
  const uint32_t id = handOutMade<RecordedVertexBuffer>(recorder_, hr, made, buffer);
  record(*recorder_, RecordOp::CreateVertexBuffer, hr, id, length, usage, fvf, pool);
  return hr;
}

HRESULT RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                           IndexBuffer** buffer, void* sharedHandle) {
  if (!buffer) return inner_->CreateIndexBuffer(length, usage, format, pool, buffer, sharedHandle);
  IndexBuffer* made = nullptr;
  HRESULT hr = inner_->CreateIndexBuffer(length, usage, format, pool, &made, sharedHandle);
  *buffer = nullptr;
  const uint32_t id = handOutMade<RecordedIndexBuffer>(recorder_, hr, made, buffer);
  record(*recorder_, RecordOp::CreateIndexBuffer, hr, id, length, usage, format, pool);
  return hr;
}

HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 VertexDeclaration** declaration) {
  // Null elements are also passed through unrecorded, because the loop below would read them.
  if (!declaration || !elements) return inner_->CreateVertexDeclaration(elements, declaration);
  VertexDeclaration* made = nullptr;
  HRESULT hr = inner_->CreateVertexDeclaration(elements, &made);
  *declaration = nullptr;
  const uint32_t id = handOutMade<RecordedVertexDeclaration>(recorder_, hr, made, declaration);
  if (recorder_->recording()) {
    // The elements as given, up to the end marker (the device reads at most 64).
    uint32_t count = 0;
    while (count < 64 && elements[count].Stream != 0xFF) ++count;
    recorder_->begin(RecordOp::CreateVertexDeclaration, hr);
    // After the id comes the element count, which excludes the end marker and is capped at 64.
    recorder_->u32(id);
    recorder_->u32(count);
    for (uint32_t i = 0; i < count; ++i) {
      const D3DVERTEXELEMENT9& e = elements[i];
      // Each element is packed into kVertexElementSize bytes, with Stream and Offset written low
      // byte first. For example, Offset 0x0104 becomes bytes 0x04, 0x01.
      const uint8_t bytes[qd9::kVertexElementSize] = {uint8_t(e.Stream), uint8_t(e.Stream >> 8), uint8_t(e.Offset),
                                                      uint8_t(e.Offset >> 8), e.Type, e.Method, e.Usage,
                                                      e.UsageIndex};
      recorder_->bytes(bytes, sizeof(bytes));
    }
    recorder_->end();
  }
  return hr;
}

namespace {

template <typename Recorded, typename Interface, typename Create>
HRESULT createShader(const std::shared_ptr<FrameRecorder>& recorder, RecordOp op, std::span<const uint32_t> function,
                     Interface** shader, Create create) {
  if (!shader) return create(function, shader);
  Interface* made = nullptr;
  HRESULT hr = create(function, &made);
  *shader = nullptr;
  const uint32_t id = handOutMade<Recorded>(recorder, hr, made, shader);
  if (recorder->recording()) {
    recorder->begin(op, hr);
    recorder->u32(id);
    recorder->u32(uint32_t(function.size()));
    for (uint32_t token : function) recorder->u32(token);
    recorder->end();
  }
  return hr;
}

}  // namespace

HRESULT RecordingDevice::CreateVertexShader(std::span<const uint32_t> function, VertexShader** shader) {
  return createShader<RecordedVertexShader>(
      recorder_, RecordOp::CreateVertexShader, function, shader,
      [this](std::span<const uint32_t> f, VertexShader** s) { return inner_->CreateVertexShader(f, s); });
}

HRESULT RecordingDevice::CreatePixelShader(std::span<const uint32_t> function, PixelShader** shader) {
  return createShader<RecordedPixelShader>(
      recorder_, RecordOp::CreatePixelShader, function, shader,
      [this](std::span<const uint32_t> f, PixelShader** s) { return inner_->CreatePixelShader(f, s); });
}

HRESULT RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, uint32_t multisampleQuality,
                                                   int32_t discard, Surface** surface, void* sharedHandle) {
  if (!surface)
    return inner_->CreateDepthStencilSurface(width, height, format, multiSample, multisampleQuality, discard,
                                             surface, sharedHandle);
  Surface* made = nullptr;
  HRESULT hr = inner_->CreateDepthStencilSurface(width, height, format, multiSample, multisampleQuality, discard,
                                                 &made, sharedHandle);
  // handOut uses the shared surface table. A depth surface later returned by
  // GetDepthStencilSurface while the caller still holds this one therefore gets the same id.
  uint32_t id = 0;
  *surface = handOut(made, id);
  // A surface that came back but could not be wrapped turns the call into out of memory, and id 0
  // is recorded.
  if (made && !*surface) hr = E_OUTOFMEMORY;
  record(*recorder_, RecordOp::CreateDepthStencilSurface, hr, id, width, height, format, multiSample,
         multisampleQuality, discard);
  return hr;
}

// ---------------------------------------------------------------------------
// Targets

Surface* RecordingDevice::handOut(Surface* got, uint32_t& id) {
  // id is reset first, so each early return reports 0.
  id = 0;
  if (!got) return nullptr;
  bool made = false;
  RecordedSurface* recorded = recordSurface(recorder_, surfaces_, got, made);
  if (recorded) id = recorded->id();
  return recorded;
}

HRESULT RecordingDevice::GetRenderTarget(uint32_t index, Surface** surface) {
  if (!surface) return inner_->GetRenderTarget(index, surface);
  Surface* got = nullptr;
  HRESULT hr = inner_->GetRenderTarget(index, &got);
  uint32_t id = 0;
  *surface = handOut(got, id);
  // As in the other gets, a surface that could not be wrapped becomes out of memory. A null result
  // records id 0 with the inner hr.
  if (got && !*surface) hr = E_OUTOFMEMORY;
  record(*recorder_, RecordOp::GetRenderTarget, hr, id, index);
  return hr;
}

HRESULT RecordingDevice::GetDepthStencilSurface(Surface** surface) {
  if (!surface) return inner_->GetDepthStencilSurface(surface);
  Surface* got = nullptr;
  HRESULT hr = inner_->GetDepthStencilSurface(&got);
  uint32_t id = 0;
  *surface = handOut(got, id);
  if (got && !*surface) hr = E_OUTOFMEMORY;
  record(*recorder_, RecordOp::GetDepthStencilSurface, hr, id);
  return hr;
}

HRESULT RecordingDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) {
  if (!surface) return inner_->GetBackBuffer(swapChain, index, type, surface);
  Surface* got = nullptr;
  HRESULT hr = inner_->GetBackBuffer(swapChain, index, type, &got);
  uint32_t id = 0;
  *surface = handOut(got, id);
  if (got && !*surface) hr = E_OUTOFMEMORY;
  record(*recorder_, RecordOp::GetBackBuffer, hr, id, swapChain, index, type);
  return hr;
}

HRESULT RecordingDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  const HRESULT hr = inner_->SetRenderTarget(index, innerOf(surface));
  record(*recorder_, RecordOp::SetRenderTarget, hr, index, idOf(surface));
  return hr;
}

HRESULT RecordingDevice::SetDepthStencilSurface(Surface* surface) {
  const HRESULT hr = inner_->SetDepthStencilSurface(innerOf(surface));
  record(*recorder_, RecordOp::SetDepthStencilSurface, hr, idOf(surface));
  return hr;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  const HRESULT hr = inner_->SetViewport(viewport);
  // A null viewport is forwarded but not recorded. MinZ and MaxZ are written as floats after the
  // four integers.
  if (viewport && recorder_->recording()) {
    recorder_->begin(RecordOp::SetViewport, hr);
    recorder_->u32(viewport->X);
    recorder_->u32(viewport->Y);
    recorder_->u32(viewport->Width);
    recorder_->u32(viewport->Height);
    recorder_->f32(viewport->MinZ);
    recorder_->f32(viewport->MaxZ);
    recorder_->end();
  }
  return hr;
}

// ---------------------------------------------------------------------------
// Pipeline state

HRESULT RecordingDevice::SetVertexShader(VertexShader* shader) {
  auto* recorded = static_cast<RecordedVertexShader*>(shader);
  const HRESULT hr = inner_->SetVertexShader(recorded ? recorded->inner() : nullptr);
  record(*recorder_, RecordOp::SetVertexShader, hr, recorded ? recorded->id() : 0);
  return hr;
}

HRESULT RecordingDevice::SetPixelShader(PixelShader* shader) {
  auto* recorded = static_cast<RecordedPixelShader*>(shader);
  const HRESULT hr = inner_->SetPixelShader(recorded ? recorded->inner() : nullptr);
  record(*recorder_, RecordOp::SetPixelShader, hr, recorded ? recorded->id() : 0);
  return hr;
}

// Records start, the value count and count times valueBytes bytes. If data is null, a count of 0
// and no bytes are recorded, so replay reads nothing. For example, 3 float registers at 16 bytes
// each record 48 bytes.
HRESULT RecordingDevice::setConstants(int op, uint32_t start, const void* data, uint32_t count, uint32_t valueBytes,
                                      HRESULT hr) {
  if (!recorder_->recording()) return hr;
  recorder_->begin(RecordOp(op), hr);
  recorder_->u32(start);
  recorder_->u32(data ? count : 0);
  if (data) recorder_->bytes(data, size_t(count) * valueBytes);
  recorder_->end();
  return hr;
}

HRESULT RecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  // The inner call is made as an argument, so it runs before anything is recorded. Float and
  // integer registers hold four 4-byte values each; bool registers hold one.
  return setConstants(int(RecordOp::SetVertexShaderConstantF), start, data, count, 16,
                      inner_->SetVertexShaderConstantF(start, data, count));
}
HRESULT RecordingDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return setConstants(int(RecordOp::SetVertexShaderConstantI), start, data, count, 16,
                      inner_->SetVertexShaderConstantI(start, data, count));
}
HRESULT RecordingDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return setConstants(int(RecordOp::SetVertexShaderConstantB), start, data, count, 4,
                      inner_->SetVertexShaderConstantB(start, data, count));
}
HRESULT RecordingDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  return setConstants(int(RecordOp::SetPixelShaderConstantF), start, data, count, 16,
                      inner_->SetPixelShaderConstantF(start, data, count));
}
HRESULT RecordingDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return setConstants(int(RecordOp::SetPixelShaderConstantI), start, data, count, 16,
                      inner_->SetPixelShaderConstantI(start, data, count));
}
HRESULT RecordingDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return setConstants(int(RecordOp::SetPixelShaderConstantB), start, data, count, 4,
                      inner_->SetPixelShaderConstantB(start, data, count));
}

HRESULT RecordingDevice::SetTexture(uint32_t stage, BaseTexture* texture) {
  const HRESULT hr = inner_->SetTexture(stage, innerOf(texture));
  record(*recorder_, RecordOp::SetTexture, hr, stage, idOf(texture));
  return hr;
}

HRESULT RecordingDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  const HRESULT hr = inner_->SetSamplerState(sampler, type, value);
  record(*recorder_, RecordOp::SetSamplerState, hr, sampler, type, value);
  return hr;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  const HRESULT hr = inner_->SetRenderState(state, value);
  record(*recorder_, RecordOp::SetRenderState, hr, state, value);
  return hr;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) {
  const HRESULT hr = inner_->SetTransform(state, matrix);
  // A null matrix is forwarded but not recorded. Otherwise the state is followed by all 16 values,
  // row by row.
  if (matrix && recorder_->recording()) {
    recorder_->begin(RecordOp::SetTransform, hr);
    recorder_->u32(state);
    for (const auto& row : matrix->m)
      for (float value : row) recorder_->f32(value);
    recorder_->end();
  }
  return hr;
}

HRESULT RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  auto* recorded = static_cast<RecordedVertexBuffer*>(buffer);
  const HRESULT hr = inner_->SetStreamSource(stream, recorded ? recorded->inner() : nullptr, offset, stride);
  record(*recorder_, RecordOp::SetStreamSource, hr, stream, recorded ? recorded->id() : 0, offset, stride);
  return hr;
}

HRESULT RecordingDevice::SetIndices(IndexBuffer* buffer) {
  auto* recorded = static_cast<RecordedIndexBuffer*>(buffer);
  const HRESULT hr = inner_->SetIndices(recorded ? recorded->inner() : nullptr);
  record(*recorder_, RecordOp::SetIndices, hr, recorded ? recorded->id() : 0);
  return hr;
}

HRESULT RecordingDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  auto* recorded = static_cast<RecordedVertexDeclaration*>(declaration);
  const HRESULT hr = inner_->SetVertexDeclaration(recorded ? recorded->inner() : nullptr);
  record(*recorder_, RecordOp::SetVertexDeclaration, hr, recorded ? recorded->id() : 0);
  return hr;
}

// ---------------------------------------------------------------------------
// Drawing

HRESULT RecordingDevice::Clear(uint32_t count, const void* rects, uint32_t flags, D3DCOLOR color, float z,
                               uint32_t stencil) {
  const HRESULT hr = inner_->Clear(count, rects, flags, color, z, stencil);
  if (recorder_->recording()) {
    // Rectangles are recorded only when the pointer is set. A null rects with count 3 records
    // count 0, and count 2 with rects records 32 bytes.
    const uint32_t recorded = rects ? count : 0;
    recorder_->begin(RecordOp::Clear, hr);
    recorder_->u32(recorded);
    recorder_->u32(flags);
    recorder_->u32(color);
    recorder_->f32(z);
    recorder_->u32(stencil);
    recorder_->bytes(rects, size_t(recorded) * 16);  // D3DRECT: four i32
    recorder_->end();
  }
  return hr;
}

HRESULT RecordingDevice::BeginScene() {
  const HRESULT hr = inner_->BeginScene();
  record(*recorder_, RecordOp::BeginScene, hr);
  return hr;
}

HRESULT RecordingDevice::EndScene() {
  const HRESULT hr = inner_->EndScene();
  record(*recorder_, RecordOp::EndScene, hr);
  return hr;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  const HRESULT hr = inner_->DrawPrimitive(type, startVertex, primitiveCount);
  record(*recorder_, RecordOp::DrawPrimitive, hr, type, startVertex, primitiveCount);
  return hr;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                              uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
  const HRESULT hr =
      inner_->DrawIndexedPrimitive(type, baseVertexIndex, minVertexIndex, numVertices, startIndex, primitiveCount);
  // A negative baseVertexIndex is stored as its 32-bit pattern by record.
  record(*recorder_, RecordOp::DrawIndexedPrimitive, hr, type, baseVertexIndex, minVertexIndex, numVertices,
         startIndex, primitiveCount);
  return hr;
}

HRESULT RecordingDevice::Present(const void* sourceRect, const void* destRect, SDL_Window* overrideWindow,
                                 const void* dirtyRegion) {
  const HRESULT hr = inner_->Present(sourceRect, destRect, overrideWindow, dirtyRegion);
  // finish is called only while recording, after the Present record, so Present is the last record
  // of the frame.
  if (recorder_->recording()) {
    record(*recorder_, RecordOp::Present, hr);
    // The present parameters captured in wrap go to the recorder together with the frame.
    recorder_->finish(parameters_);
  }
  return hr;
}

HRESULT RecordingDevice::ResizeBackBuffer(uint32_t width, uint32_t height) {
  // Abandoned before forwarding, whatever the result of the resize.
  recorder_->abandon("the back buffer was resized while the frame was being recorded");
  return inner_->ResizeBackBuffer(width, height);
}

HRESULT RecordingDevice::ReadSurfacePixels(Surface* surface, PixelImage& out) {
  // Only the surface is unwrapped; reading pixels writes no record.
  return inner_->ReadSurfacePixels(innerOf(surface), out);
}

}  // namespace qorin::gfx
