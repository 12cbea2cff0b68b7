#pragma once
// A device that records every call it receives, from its making to the first
// Present, into a frame recording (FrameRecordFormat.h), and hands each call
// on to the device it wraps. It is put in front of a device only when a frame
// is to be recorded: without one nothing records and nothing is spent.
//
// Every object it hands out stands for the wrapped device's own object, and
// every object given to it must be one it handed out.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

namespace qorin::gfx {

class FrameRecorder;
class SurfaceTable;

class RecordingDevice : public Device {
 public:
  // Wraps a device on which nothing has been made or set yet (adopting the
  // caller's reference); parameters are the ones it was made with.
  static RecordingDevice* wrap(Device* device, const D3DPRESENT_PARAMETERS& parameters);

  // After the first Present: the whole recording (taken once). Empty before,
  // or when the recording was abandoned.
  std::vector<uint8_t> takeRecording();
  bool presented() const;
  // Why the recording was given up (empty while it goes on or once whole).
  const std::string& abandoned() const;

  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** texture, void* sharedHandle) override;
  HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                              D3DFORMAT format, D3DPOOL pool, VolumeTexture** texture, void* sharedHandle) override;
  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** buffer,
                             void* sharedHandle) override;
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IndexBuffer** buffer,
                            void* sharedHandle) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration) override;
  HRESULT CreateVertexShader(std::span<const uint32_t> function, VertexShader** shader) override;
  HRESULT CreatePixelShader(std::span<const uint32_t> function, PixelShader** shader) override;
  HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, uint32_t multisampleQuality, int32_t discard,
                                    Surface** surface, void* sharedHandle) override;

  HRESULT GetRenderTarget(uint32_t index, Surface** surface) override;
  HRESULT SetRenderTarget(uint32_t index, Surface* surface) override;
  HRESULT GetDepthStencilSurface(Surface** surface) override;
  HRESULT SetDepthStencilSurface(Surface* surface) override;
  HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override { return inner_->GetViewport(viewport); }

  HRESULT SetVertexShader(VertexShader* shader) override;
  HRESULT SetPixelShader(PixelShader* shader) override;
  HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
  HRESULT SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
  HRESULT SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
  HRESULT SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
  HRESULT SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  HRESULT SetTexture(uint32_t stage, BaseTexture* texture) override;
  HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override {
    return inner_->GetSamplerState(sampler, type, value);
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override {
    return inner_->GetRenderState(state, value);
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) override {
    return inner_->GetTransform(state, matrix);
  }
  HRESULT SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  HRESULT SetIndices(IndexBuffer* buffer) override;
  HRESULT SetVertexDeclaration(VertexDeclaration* declaration) override;

  HRESULT Clear(uint32_t count, const void* rects, uint32_t flags, D3DCOLOR color, float z,
                uint32_t stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                               uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
  HRESULT Present(const void* sourceRect, const void* destRect, SDL_Window* overrideWindow,
                  const void* dirtyRegion) override;
  // Not a Direct3D 9 call: a recording cannot hold it, so it is given up.
  HRESULT ResizeBackBuffer(uint32_t width, uint32_t height) override;

  // Not part of a recording: a recorded frame draws with the shaders' position.
  HRESULT SetTexcoordPosition(int32_t usageIndex) override { return inner_->SetTexcoordPosition(usageIndex); }
  HRESULT ReadSurfacePixels(Surface* surface, PixelImage& out) override;
  const RendererInfo& rendererInfo() const override { return inner_->rendererInfo(); }
  const DeviceCounters& counters() const override { return inner_->counters(); }
  LiveObjectCounts liveObjects() const override { return inner_->liveObjects(); }
  DeviceWorkTimes workTimes() const override { return inner_->workTimes(); }
  void simulateDeviceLoss() override { inner_->simulateDeviceLoss(); }

 protected:
  ~RecordingDevice() override;

 private:
  RecordingDevice(Device* device, const D3DPRESENT_PARAMETERS& parameters);
  // A surface the wrapped device handed out, recorded as got by op.
  Surface* handOut(Surface* got, uint32_t& id);
  HRESULT setConstants(int op, uint32_t start, const void* data, uint32_t count, uint32_t valueBytes, HRESULT hr);

  RefPtr<Device> inner_;
  D3DPRESENT_PARAMETERS parameters_;
  std::shared_ptr<FrameRecorder> recorder_;
  std::shared_ptr<SurfaceTable> surfaces_;
};

}  // namespace qorin::gfx
