/*
 * Declares the OpenGL device behind the Device interface, along with the state it records between
 * calls. create builds the device on a current context and runs the GL set-up that can fail. After
 * that, the Set* methods record what they are given, and those that touch targets, viewport or
 * constants mark them dirty. Clear and the draw calls bring framebuffer attachments, viewport,
 * constants and vertex input up to date only at that point. Shader constants live as one byte
 * image per stage and register kind, sent to OpenGL over the range changed since the last upload.
 * The linked program for a draw comes from the core's program cache, keyed by the shader pair, the
 * mismatched texture kinds and the position source.
 */
#pragma once
// The device on OpenGL 4.5: Direct3D 9 state kept as Direct3D has it and
// turned into OpenGL state as it is set (render and sampler states, textures)
// or at the draw (targets, vertex layout, program, constants).
#include <array>

#include "platform/gfx/Device.h"
#include "platform/gfx/GlCore.h"
#include "platform/gfx/GlResources.h"

namespace qorin::gfx {

class GlDevice : public Device {
 public:
  // Makes the back buffer, the automatic depth surface and the GL objects of
  // the draw path on a context already current. Null with the reason on failure.
  static GlDevice* create(std::unique_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& parameters,
                          std::string& error);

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
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;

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
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) override;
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
  HRESULT ResizeBackBuffer(uint32_t width, uint32_t height) override;
  HRESULT Present(const void* sourceRect, const void* destRect, SDL_Window* overrideWindow,
                  const void* dirtyRegion) override;

  HRESULT SetTexcoordPosition(int32_t usageIndex) override;
  HRESULT ReadSurfacePixels(Surface* surface, PixelImage& out) override;
  const RendererInfo& rendererInfo() const override { return info_; }
  const DeviceCounters& counters() const override { return counters_; }
  DeviceWorkTimes workTimes() const override { return core_->times; }
  LiveObjectCounts liveObjects() const override;
  // Marks only the shared core as lost; the device's recorded state is left as it is.
  void simulateDeviceLoss() override { core_->lost = true; }

 protected:
  // Protected, so code outside the class hierarchy cannot delete a device directly.
  ~GlDevice() override;

 private:
  // Private, so devices are built through create; init then does the GL work that can fail and
  // reports why, which a constructor could not.
  explicit GlDevice(CorePtr core) : core_(std::move(core)) {}
  bool init(const D3DPRESENT_PARAMETERS& parameters, std::string& error);
  // The back buffer and, when the parameters ask for one, the automatic depth
  // surface at this size; false when OpenGL could not make them.
  bool makeBackBuffer(uint32_t width, uint32_t height);

  // Constant registers as the shaders see them, with the range changed since
  // the last upload.
  struct ConstantBlock {
    // Shadow copy of all the block's registers, from which upload sends the changed byte range.
    std::vector<uint8_t> bytes;
    uint32_t dirtyBegin = 0, dirtyEnd = 0;  // bytes
    // OpenGL buffer that upload writes the changed bytes into.
    GLuint buffer = 0;
    void write(uint32_t offset, const void* data, uint32_t size);
    // One upload of the changed range; false when nothing changed.
    bool upload();
  };
  // Indexes constants_; kBlockCount sizes that array, so a new block must go before it.
  enum Block { kVsFloat, kPsFloat, kVsInt, kPsInt, kVsBool, kPsBool, kBlockCount };
  // Constant registers of shader model 3.0, as Direct3D 9 devices give them.
  static constexpr uint32_t kVsFloatRegisters = 256;
  static constexpr uint32_t kPsFloatRegisters = 224;
  static constexpr uint32_t kIntRegisters = 16;
  static constexpr uint32_t kBoolRegisters = 16;
  // Range-checked writes of a Set*ShaderConstant* call into its block.
  HRESULT writeConstants(Block block, uint32_t registers, uint32_t start, const void* data, uint32_t count);
  HRESULT writeBoolConstants(Block block, uint32_t start, const int32_t* data, uint32_t count);

  // What SetStreamSource recorded for one stream; setupVertexInput hands buffer, offset and stride
  // to the vertex array at each draw, for the streams the program reads.
  struct Stream {
    RefPtr<GlVertexBuffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0;
  };

  void applyRenderState(D3DRENDERSTATETYPE state);
  void applyBlend();
  void applySampler(uint32_t unit);
  void bindTargets();
  void updateViewport();
  // Looks up or links the program for the current shader pair; both shaders must be set.
  const GlProgram* currentProgram();
  bool setupVertexInput(const GlProgram& program, int32_t baseVertex, HRESULT& hr);
  // Shared set-up of both draw calls; the caller issues the GL draw only when it succeeds.
  HRESULT prepareDraw(const GlProgram*& program);
  static int samplerUnit(uint32_t stage);

  CorePtr core_;
  RendererInfo info_;
  DeviceCounters counters_;
  D3DPRESENT_PARAMETERS parameters_;

  RefPtr<GlSurface> backBuffer_;
  RefPtr<GlSurface> autoDepth_;
  // Read without a null check by GetRenderTarget, SetViewport and bindTargets, so one must be set
  // before any of them runs; SetRenderTarget refuses null.
  RefPtr<GlSurface> renderTarget_;
  // May be null: bindTargets then detaches depth and Clear refuses a depth clear.
  RefPtr<GlSurface> depthSurface_;
  // Starts true so the first Clear or draw attaches the targets to framebuffer_.
  bool targetsDirty_ = true;
  // The framebuffer that Clear and every draw render into; its attachments follow renderTarget_
  // and depthSurface_.
  GLuint framebuffer_ = 0;
  GLuint readFramebuffer_ = 0;
  // One vertex array reused by every draw; setupVertexInput rewrites its formats and bindings each
  // time.
  GLuint vertexArray_ = 0;
  // Buffer whose first 16 bytes updateViewport fills with the half-pixel offset.
  GLuint deviceBlock_ = 0;
  // Starts true so the first Clear or draw sets the viewport and depth range.
  bool viewportDirty_ = true;
  D3DVIEWPORT9 viewport_;

  // Values as last set, one per render state, so that Clear can restore the write masks after
  // forcing them on.
  std::array<uint32_t, kRenderStateCount> renderStates_{};
  // One unit for every pixel and vertex sampler; currentProgram ignores sampler units outside this
  // range.
  static constexpr uint32_t kUnits = kPixelSamplerCount + kVertexSamplerCount;
  static constexpr uint32_t kSamplerStateCount = 14;
  std::array<std::array<uint32_t, kSamplerStateCount>, kUnits> samplerStates_{};
  std::array<GLuint, kUnits> samplers_{};
  // Texture per unit; currentProgram compares each one's kind with the kind its sampler declares.
  std::array<RefPtr<BaseTexture>, kUnits> textures_;

  std::array<ConstantBlock, kBlockCount> constants_;
  RefPtr<GlVertexShader> vertexShader_;
  RefPtr<GlPixelShader> pixelShader_;
  RefPtr<GlVertexDeclaration> declaration_;
  std::array<Stream, kMaxVertexStreams> streams_;
  RefPtr<GlIndexBuffer> indices_;
  // Mirror of the vertex array's enabled attributes, so that setupVertexInput only toggles the
  // ones that change.
  uint32_t enabledAttributes_ = 0;  // bit per attribute location

  // Set by SetTexcoordPosition; it is part of the program key, so changing it can select or link
  // another program.
  shader::PositionSource position_;
  Matrix world_, view_, projection_;
  // Toggled only by BeginScene and EndScene; the draw calls here do not check it.
  bool inScene_ = false;
};

}  // namespace qorin::gfx
