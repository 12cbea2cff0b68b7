#include "render/TextureSpaceBake.h"

#include <algorithm>
#include <cstring>

#include "chara/CQorinCharactorHuman.h"
#include "chara/CharaPaths.h"
#include "platform/core/Trace.h"
#include "platform/gfx/DeviceCheck.h"
#include "platform/math/UnitByte.h"
#include "render/FrameCamera.h"
#include "render/FrameProjection.h"
#include "render/FrameResources.h"
#include "render/RenderDevice.h"
#include "render/SceneConstants.h"
#include "resource/CQorinModel.h"
#include "resource/CQorinTxture.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"

namespace qorin {

using namespace gfx;

namespace {

constexpr uint32_t kColourPhase = 6;
// The texture coordinate the bake lays out by: the one a glTF file's
// TEXCOORD_0 holds, which the game's diffuse maps are drawn with.
constexpr int32_t kBakeTexcoord = 0;
// The render states the bake sets, in the order they are kept.
constexpr D3DRENDERSTATETYPE kStates[] = {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC, D3DRS_CULLMODE,
                                          D3DRS_ALPHABLENDENABLE};
constexpr D3DTRANSFORMSTATETYPE kTransforms[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
// The depth every texture-space vertex has (the device's placement).
constexpr float kClearDepth = 1.0f;
// Store entries the bake replaces: the camera blocks and joint table the
// draws upload, and the shared textures.
constexpr uint32_t kConstantIds[] = {kCameraParameterId, kWorldViewId, kJointMatrixArrayId};
constexpr uint32_t kTextureIds[] = {kSamplerTileDiffuseId, kSamplerTileNormalId, kSamplerDecalId, kSamplerGBufferId};

// A normal facing the camera in the normal texture's packing (each
// component n * 0.5 + 0.5, as phase 2 writes it): (0, 0, 1).
Texture* makeNeutralNormals(Device& device) {
  constexpr uint32_t kSide = 4;
  Texture* texture = nullptr;
  if (FAILED(device.CreateTexture(kSide, kSide, 1, 0, D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT, &texture, nullptr)) ||
      !texture)
    return nullptr;
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
    texture->Release();
    return nullptr;
  }
  const uint16_t texel[4] = {0x8000, 0x8000, 0xFFFF, 0xFFFF};  // R, G, B, A
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch + x * sizeof texel, texel,
                  sizeof texel);
  texture->UnlockRect(0);
  return texture;
}

// A fixed front view of the character's middle, so nothing the shaders take
// from the camera depends on the window's.
void setBakeCamera(Device& device, CQorinCharactor& character) {
  BoundingBox box;
  character.computeBounds(box);
  OrbitCamera camera;
  camera.targetHeight = (box.minimum.y + box.maximum.y) * 0.5f;
  Matrix world;
  device.SetTransform(D3DTS_WORLD, &world);
  const Matrix view = viewMatrix(camera);
  device.SetTransform(D3DTS_VIEW, &view);
  const Matrix projection = frameProjection(1.0f, camera.distance);
  device.SetTransform(D3DTS_PROJECTION, &projection);
  updateSceneConstants(device);
}

}  // namespace

TextureSpaceBake::TextureSpaceBake(CQorinCharactor& character) : character_(character) {
  Device* device = renderDevice();
  if (!device) return;
  if (FAILED(device->GetRenderTarget(0, savedTarget_.put())) ||
      FAILED(device->GetDepthStencilSurface(savedDepth_.put())))
    return;
  neutralNormals_ = RefPtr<Texture>(makeNeutralNormals(*device));
  if (!neutralNormals_) return;
  if (resourceDevice() != device) setResourceDevice(device);
  for (size_t i = 0; i < std::size(kStates); ++i) device->GetRenderState(kStates[i], &savedStates_[i]);
  for (size_t i = 0; i < std::size(kTransforms); ++i) device->GetTransform(kTransforms[i], &savedTransforms_[i]);
  for (uint32_t id : kConstantIds)
    if (const std::vector<float>* value = findShaderConstant(id)) savedConstants_.emplace_back(id, *value);
  for (uint32_t id : kTextureIds) {
    BaseTexture* texture = nullptr;
    if (findShaderTexture(id, texture)) savedTextures_.emplace_back(id, texture);
    else unsetTextures_.push_back(id);
  }
  // The frame's shared textures, read as a frame reads them.
  tileDiffuse_.load(kTileDiffusePath);
  tileNormal_.load(kTileNormalPath);
  if (character.kind() == kKindHuman) {
    std::string decal;
    assignFaceDecalPath(static_cast<CQorinCharactorHuman&>(character).parameters(), decal);
    faceDecal_.load(decal);
  }
  device_ = device;
}

TextureSpaceBake::~TextureSpaceBake() {
  if (!device_) return;
  device_->SetTexcoordPosition(-1);
  device_->SetRenderTarget(0, savedTarget_.get());
  device_->SetDepthStencilSurface(savedDepth_.get());
  for (size_t i = 0; i < std::size(kStates); ++i) device_->SetRenderState(kStates[i], savedStates_[i]);
  for (size_t i = 0; i < std::size(kTransforms); ++i) device_->SetTransform(kTransforms[i], &savedTransforms_[i]);
  for (uint32_t id : kConstantIds) setShaderConstant(nullptr, id, nullptr, 0);
  for (const auto& [id, value] : savedConstants_)
    setShaderConstant(nullptr, id, value.data(), uint32_t(value.size() / 4));
  // An id the store did not hold is given no texture here unless the bake
  // had one for it; such an id (only before any frame has run) is left
  // holding null, which the next frame replaces before it draws.
  for (uint32_t id : unsetTextures_) setShaderTexture(nullptr, id, nullptr);
  for (const auto& [id, texture] : savedTextures_) setShaderTexture(nullptr, id, texture);
}

bool TextureSpaceBake::makeTargets(uint32_t width, uint32_t height) {
  if (target_ && depth_ && targetWidth_ == width && targetHeight_ == height) return true;
  target_.reset();
  depth_.reset();
  HRESULT hr = device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      target_.put(), nullptr);
  if (!checkDeviceCall(hr, "CreateTexture (bake)")) return false;
  hr = device_->CreateDepthStencilSurface(width, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, depth_.put(),
                                          nullptr);
  if (!checkDeviceCall(hr, "CreateDepthStencilSurface (bake)")) return false;
  targetWidth_ = width;
  targetHeight_ = height;
  return true;
}

bool TextureSpaceBake::bake(int slot, uint32_t material, uint32_t width, uint32_t height, BakedTexture& out) {
  out = BakedTexture{};
  if (!device_ || slot < 0 || slot >= kModelSlotCount || width == 0 || height == 0 || width > 8192 || height > 8192)
    return false;
  CQorinModel& model = character_.model(slot);
  if (!model.hasData() || !model.prepared() || !model.vertexBuffer() || !model.indexBuffer()) return false;
  if (!makeTargets(width, height)) return false;
  RefPtr<Surface> level;
  if (FAILED(target_->GetSurfaceLevel(0, level.put()))) return false;

  setShaderTexture("g_SamplerTileDiffuse", kSamplerTileDiffuseId, tileDiffuse_.getTexture());
  setShaderTexture("g_SamplerTileNormal", kSamplerTileNormalId, tileNormal_.getTexture());
  setShaderTexture("g_SamplerDecal", kSamplerDecalId, faceDecal_.hasData() ? faceDecal_.getTexture() : nullptr);
  setShaderTexture("g_SamplerGBuffer", kSamplerGBufferId, neutralNormals_.get());
  setBakeCamera(*device_, character_);

  device_->SetRenderTarget(0, level.get());
  device_->SetDepthStencilSurface(depth_.get());
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, kClearDepth, 0);
  // Every texel a triangle covers is drawn, whichever way its texture
  // coordinates turn it; where islands overlap the last one drawn stays.
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  device_->SetTexcoordPosition(kBakeTexcoord);
  device_->BeginScene();
  const mdl::Layout& layout = model.layout();
  const mdl::Layout::Lod lod = layout.lodCount > 0 ? layout.lod(0) : mdl::Layout::Lod{};
  for (uint32_t m = lod.mainIndex; m < uint32_t(lod.mainIndex) + lod.mainCount; ++m) {
    if (model.meshProblem(m) || layout.mesh(m).material != material) continue;
    model.buildJointTable(character_.modelOwner(), slot, m);
    setShaderConstant("g_JointMatrixArray", kJointMatrixArrayId, CQorinModel::jointTable(), kJointRegisters);
    model.drawMesh(character_.modelOwner(), slot, kColourPhase, m);
  }
  device_->EndScene();
  device_->SetTexcoordPosition(-1);
  setShaderTexture("g_SamplerGBuffer", kSamplerGBufferId, nullptr);

  PixelImage& colour = colourPixels_;
  PixelImage& depth = depthPixels_;
  if (FAILED(device_->ReadSurfacePixels(level.get(), colour)) ||
      FAILED(device_->ReadSurfacePixels(depth_.get(), depth)) || colour.width != width || colour.height != height ||
      depth.width != width || depth.height != height)
    return false;
  out.width = width;
  out.height = height;
  out.rgba = colour.toRGBA8();
  out.drawn.resize(size_t(width) * height);
  bool any = false;
  for (size_t i = 0; i < out.drawn.size(); ++i) {
    out.drawn[i] = depth.rgba[i * 4] < kClearDepth ? 1 : 0;
    any |= out.drawn[i] != 0;
  }
  return any;
}

}  // namespace qorin
