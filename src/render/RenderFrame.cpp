// The frame: character, animation, camera, scene constants, the three render
// phases and Present, in the order the viewer has always drawn them.
#include "render/RenderFrame.h"

#include <chrono>
#include <vector>

#include "chara/CharacterFactory.h"
#include "platform/core/Trace.h"
#include "platform/gfx/DeviceCheck.h"
#include "platform/math/D3DXMath.h"
#include "render/AnimationKeys.h"
#include "render/FrameCharacter.h"
#include "render/FrameProjection.h"
#include "render/FrameResources.h"
#include "render/FrameTimings.h"
#include "render/RenderDevice.h"
#include "render/SceneConstants.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"

namespace qorin {

using namespace gfx;

namespace {

constexpr D3DCOLOR kNormalClearColour = 0x00000000;

using Clock = std::chrono::steady_clock;

// Returns the nanoseconds since mark and moves mark to now, so successive calls time consecutive
// steps with no gap between them.
int64_t elapsedNs(Clock::time_point& mark) {
  const Clock::time_point now = Clock::now();
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - mark).count();
  mark = now;
  return ns;
}

// The view's client size (GetClientRect), which the projection's aspect
// ratio follows; without one given it counts as the back buffer's size.
void viewClientSize(const FrameInputs& inputs, int& width, int& height) {
  width = static_cast<int>(presentParameters().BackBufferWidth);
  height = static_cast<int>(presentParameters().BackBufferHeight);
  // Either size being non-zero takes both from the inputs: 800 x 0 gives height 0, and viewAspect
  // then falls back to 1.
  if (inputs.viewWidth != 0 || inputs.viewHeight != 0) {
    width = inputs.viewWidth;
    height = inputs.viewHeight;
  }
}

// Makes, keeps or replaces the character of the wanted kind.
CQorinCharactor* frameCharacter(FrameContext& frame, int wanted) {
  std::unique_ptr<CQorinCharactor>& slot = frame.characterSlot();
  // A character of another kind is destroyed before the new one is made; a null result makes
  // renderFrame skip all drawing.
  if (slot && slot->kind() != wanted) slot.reset();
  if (!slot) slot = createCharacter(wanted);
  return slot.get();
}

void setTransforms(Device& device, const FrameInputs& inputs, const OrbitCamera& camera) {
  // The default Matrix is identity, so the character is drawn at the origin.
  Matrix world;
  device.SetTransform(D3DTS_WORLD, &world);
  const Matrix view = viewMatrix(camera);
  device.SetTransform(D3DTS_VIEW, &view);
  int width = 0, height = 0;
  viewClientSize(inputs, width, height);
  // The far plane follows camera.distance, so zooming out pushes it back as well.
  const Matrix projection = frameProjection(viewAspect(width, height), camera.distance);
  device.SetTransform(D3DTS_PROJECTION, &projection);
}

void setRenderStates(Device& device) {
  device.SetRenderState(D3DRS_LIGHTING, 0);
  device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  // Depth test and depth writes stay on for all three phases, which readCoverage relies on.
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

// Phase 2 into level 0 of the normal texture; returns that level (one
// reference) so the restore step can release it.
Surface* drawNormalPhase(Device& device, CQorinCharactor& character, Texture* normalTexture) {
  // Without a normal texture, phase 2 is skipped and phases 6 and 10 bind a null G-buffer.
  if (!normalTexture) return nullptr;
  Surface* level = nullptr;
  HRESULT hr = normalTexture->GetSurfaceLevel(0, &level);
  checkDeviceCall(hr, "pNormalTexture->GetSurfaceLevel");
  hr = device.SetRenderTarget(0, level);
  checkDeviceCall(hr, "pNormalTexture SetRenderTarget");
  // Clears level 0 and the normal depth surface that drawAndPresent set before this call.
  hr = device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kNormalClearColour, 1.0f, 0);
  checkDeviceCall(hr, "NormalTexture Clear");
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  hr = device.BeginScene();
  checkDeviceCall(hr, "pNormalTexture BeginScene");
  debugTrace("=============draw phase 2\r\n");
  character.drawModels(2);
  device.EndScene();
  // The level's reference goes to the caller, who releases it only after the back buffer is bound
  // again.
  return level;
}

// Phases 6 and 10 into the back buffer, the normal texture bound as the
// G-buffer.
void drawBackBufferPhases(Device& device, CQorinCharactor& character, Texture* normalTexture, D3DCOLOR background) {
  HRESULT hr = device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
  checkDeviceCall(hr, "Clear");
  hr = device.BeginScene();
  checkDeviceCall(hr, "BeginScene");
  // Phase 6 draws without blending and phase 10 with it; the source-alpha blend factors are set
  // once for both phases.
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

  debugTrace("=============draw phase 6\r\n");
  setShaderTexture("g_SamplerGBuffer", kSamplerGBufferId, normalTexture);
  character.drawModels(6);

  debugTrace("=============draw phase 10\r\n");
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  setShaderTexture("g_SamplerGBuffer", kSamplerGBufferId, normalTexture);
  character.drawModels(10);
  // Unbound after the last phase so no sampler still points at the normal texture, which the next
  // frame renders into.
  setShaderTexture("g_SamplerGBuffer", kSamplerGBufferId, nullptr);
  device.EndScene();
}

// Which back-buffer pixels the character covers, from the depth the phases
// left: every phase writes depth, so a pixel still at the cleared far value
// 1.0 shows only the background. The colour's own alpha cannot tell: the
// shaders write what they like there and phase 10 blends it.
void readCoverage(Device& device, FrameResult& result) {
  std::vector<uint8_t>& coverage = result.coverage;
  RefPtr<Surface> depth;
  PixelImage image;
  // Any failed call leaves coverage empty and its size 0 x 0.
  if (FAILED(device.GetDepthStencilSurface(depth.put())) || !depth ||
      FAILED(device.ReadSurfacePixels(depth.get(), image)))
    return;
  coverage.resize(size_t(image.width) * image.height);
  // The first channel of each depth pixel is tested. A 1024 x 1024 buffer gives 1,048,576 bytes,
  // each 255 or 0.
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = image.rgba[i * 4] < 1.0f ? 255 : 0;
  result.coverageWidth = int(image.width);
  result.coverageHeight = int(image.height);
}

// Steps 9 to 19: everything from the transforms to Present.
void drawAndPresent(Device& device, CQorinCharactor& character, FrameContext& frame, const FrameInputs& inputs,
                    const OrbitCamera& camera, Clock::time_point& mark, FrameResult& result) {
  FrameResources& resources = frame.resources();
  FrameTimings& timings = frame.timings();
  setTransforms(device, inputs, camera);
  setShaderTexture("g_SamplerTileDiffuse", kSamplerTileDiffuseId, resources.tileDiffuse.getTexture());
  setShaderTexture("g_SamplerTileNormal", kSamplerTileNormalId, resources.tileNormal.getTexture());
  setShaderTexture("g_SamplerDecal", kSamplerDecalId, resources.faceDecal.getTexture());
  updateSceneConstants();
  setRenderStates(device);

  RefPtr<Surface> backBuffer;
  HRESULT hr = device.GetRenderTarget(0, backBuffer.put());
  // Without the back buffer, nothing is drawn or presented and only the draw time is recorded.
  if (!checkDeviceCall(hr, "GetRenderTarget")) {
    timings.drawNs = elapsedNs(mark);
    return;
  }
  RefPtr<Surface> deviceDepth;
  // The device's own depth surface is held so it can be restored after phase 2 replaces it.
  hr = device.GetDepthStencilSurface(deviceDepth.put());
  checkDeviceCall(hr, "GetDepthStencilSurface");

  Texture* rawTexture = nullptr;
  Surface* rawDepth = nullptr;
  resources.acquireNormalTargets(&rawTexture, &rawDepth);
  // The RefPtrs adopt the single reference acquireNormalTargets gave in either reuse mode, so
  // their resets release exactly that.
  RefPtr<Texture> normalTexture(rawTexture);
  RefPtr<Surface> normalDepth(rawDepth);
  hr = device.SetDepthStencilSurface(normalDepth.get());
  checkDeviceCall(hr, "SetDepthStencilSurface");

  RefPtr<Surface> normalLevel(drawNormalPhase(device, character, normalTexture.get()));

  // Back to the back buffer and the device's own depth.
  device.SetRenderTarget(0, backBuffer.get());
  backBuffer.reset();
  if (deviceDepth) {
    device.SetDepthStencilSurface(deviceDepth.get());
    deviceDepth.reset();
  }
  normalLevel.reset();
  normalDepth.reset();

  // normalTexture is still held here because phases 6 and 10 sample it as the G-buffer; it is
  // released right after them.
  drawBackBufferPhases(device, character, normalTexture.get(), inputs.background.value_or(kFrameBackgroundColour));
  normalTexture.reset();
  // Coverage is read after the phases but before Present, while the depth buffer still holds this
  // frame's values.
  if (inputs.transparentBackground) {
    readCoverage(device, result);
    if (inputs.coverageReady) inputs.coverageReady(result);
  }
  timings.drawNs = elapsedNs(mark);

  debugTrace("=============Present \r\n");
  // presentFrame shows any failure to the user itself; its result is not used here.
  presentFrame();
  timings.presentNs = elapsedNs(mark);
}

}  // namespace

FrameResult renderFrame(FrameContext& frame, const FrameInputs& inputs) {
  FrameResult result;
  // When nothing is drawn, the result keeps the camera's own target height and the clock as
  // inputs.time left it.
  result.targetHeight = inputs.camera.targetHeight;
  if (inputs.time) frame.setAnimationTime(*inputs.time);
  result.time = frame.animationTime();
  Device* device = renderDevice();
  if (!inputs.showing || !device || !inputs.choice) return result;
  // The resources make their objects on the viewer's device.
  if (resourceDevice() != device) setResourceDevice(device);
  FrameTimings& timings = frame.timings();
  // Cleared so that phases skipped this frame report 0 rather than the last frame's times.
  timings = FrameTimings{};
  Clock::time_point mark = Clock::now();

  FrameResources& resources = frame.resources();
  // begin runs before the loads so that a device change drops objects made on the old device
  // first.
  resources.begin(device);
  resources.loadTexture(resources.tileDiffuse, kTileDiffusePath);
  resources.loadTexture(resources.tileNormal, kTileNormalPath);

  BoundingBox box;
  if (CQorinCharactor* character = frameCharacter(frame, inputs.choice->kind)) {
    passParameters(*character, *inputs.choice, resources);
    character->computeBounds(box);
    OrbitCamera camera = inputs.camera;
    // The target is the middle of the bounds plus the pan: bounds y from 0 to 1.8 with an offset
    // of 0.2 give 1.1.
    camera.targetHeight = (box.minimum.y + box.maximum.y) * 0.5f + inputs.targetHeightOffset;
    result.targetHeight = camera.targetHeight;
    timings.prepareNs = elapsedNs(mark);

    character->setPoseOptions(inputs.pose);
    chooseFrameAnimation([character](const char* name) { return character->selectAnimation(name); },
                         inputs.heldAnimationKeys, inputs.animation.c_str());
    // update returns the time it posed at, wrapped to the animation. The clock is then set one
    // sixtieth of a second past it: 0.99 becomes about 1.0067, which the next update wraps again.
    result.shownTime = character->update(frame.animationTime());
    frame.setAnimationTime(result.shownTime + kAnimationFrameStep);
    timings.poseNs = elapsedNs(mark);

    drawAndPresent(*device, *character, frame, inputs, camera, mark, result);
    result.drawn = true;
  }
  // This runs whether or not a character was made, so textures not kept for reuse are dropped
  // after every shown frame.
  resources.end();
  result.time = frame.animationTime();
  result.timings = timings;
  return result;
}

}  // namespace qorin
