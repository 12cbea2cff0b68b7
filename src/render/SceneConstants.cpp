/*
 * Holds the shader constant blocks of the current process context, starting from fixed defaults.
 * Each update rebuilds the camera and world-view registers from the device's world, view and
 * projection transforms. It then stores every block into the shaders. Other blocks can be changed
 * through sceneConstants() between updates, and updateSceneConstants stores whatever they hold at
 * that moment.
 */
#include "render/SceneConstants.h"

#include <cstring>

#include "platform/core/ProcessContext.h"
#include "platform/math/D3DXMath.h"
#include "render/RenderDevice.h"
#include "resource/ShaderStores.h"

namespace qorin {

namespace {

SceneConstantBlocks initialBlocks() {
  // Every block starts zeroed; only the entries set below get other values.
  SceneConstantBlocks b{};
  b.commonParameter[0] = {0.00125f, 0.00125f, 0, 0};
  b.commonParameter[1] = {1, 1, 1, 1};
  b.commonParameter[2] = {1, 1, 1, 1};
  b.commonParameter[3] = {1, 0.02f, 1, 1};
  b.instanceParameter[0] = {1, 1, 1, 1};
  b.instanceParameter[1] = {1, 1, 1, 1};
  b.instanceParameter[2] = {1, 1, 0.5f, 0};
  b.materialParameterDynamic[0] = {1, 1, 1, 1};
  b.sceneParameter[1] = {5.5f, 7.0f, 0.1f, 0.5f};
  for (int i = 0; i < 3; ++i) b.ambientParam[i] = {1, 1, 1, 1};
  b.ambientParam[5] = {1, 0.1f, 0, 0.5f};
  b.lightDirection[0] = {1, 0, 0, 0};
  b.decalColor[0] = {1, 1, 1, 1};
  return b;
}

struct SceneBlocks {
  SceneConstantBlocks blocks = initialBlocks();
};
// One block set per process context, filled with the defaults on its first use.
SceneConstantBlocks& blocks() { return currentContext().get<SceneBlocks>().blocks; }

// Rows first..first+count-1 of a (transposed) matrix into registers.
void putRows(Vector4* out, const Matrix& m, int count) {
  // Copies rows 0 to count-1 of m, so passing a transpose puts the original matrix's first count
  // columns into the registers.
  for (int r = 0; r < count; ++r) std::memcpy(&out[r], m.m[r], sizeof(Vector4));
}

Matrix transposed(const Matrix& m) {
  Matrix t;
  matrixTranspose(t, m);
  return t;
}

// A singular matrix has no inverse; identity stands in for it so the
// registers hold a defined value.
Matrix inverted(const Matrix& m) {
  Matrix inv;  // identity
  matrixInverse(inv, nullptr, m);
  return inv;
}

template <size_t N>
void store(const char* name, uint32_t id, const Vector4 (&block)[N]) {
  // Hands over N registers of four floats each, starting at the block's first element.
  setShaderConstant(name, id, &block[0].x, static_cast<uint32_t>(N));
}

}  // namespace

SceneConstantBlocks& sceneConstants() { return blocks(); }

void updateSceneConstants() {
  // Without a device, nothing is recomputed or stored.
  if (gfx::Device* device = renderDevice()) updateSceneConstants(*device);
}

void updateSceneConstants(gfx::Device& device) {
  Matrix world, view, projection;  // identity where the device gives nothing back
  device.GetTransform(gfx::D3DTS_WORLD, &world);
  device.GetTransform(gfx::D3DTS_VIEW, &view);
  device.GetTransform(gfx::D3DTS_PROJECTION, &projection);

  Matrix worldView, viewProjection;
  // Row-vector order: world then view, and view then projection; viewProjection leaves out the
  // world transform.
  matrixMultiply(worldView, world, view);
  matrixMultiply(viewProjection, view, projection);

  SceneConstantBlocks& b = blocks();
  Vector4* camera = b.camera.registers;
  // Camera registers: 0-2 view, 3-5 its inverse, 6-9 view-projection, 10-13 its inverse, 14-17
  // inverse projection, 18-21 projection, all transposed; the three-row entries drop the
  // original's fourth column.
  putRows(camera + 0, transposed(view), 3);
  putRows(camera + 3, transposed(inverted(view)), 3);
  putRows(camera + 6, transposed(viewProjection), 4);
  putRows(camera + 10, transposed(inverted(viewProjection)), 4);
  putRows(camera + 14, transposed(inverted(projection)), 4);
  putRows(camera + 18, transposed(projection), 4);
  putRows(b.worldView, transposed(worldView), 3);

  store("g_CameraParameter", kCameraParameterId, b.camera.registers);
  store("g_WorldViewMatrix", kWorldViewId, b.worldView);
  store("g_CameraParameter", kCustomizeParameterId, b.customize);
  store("g_CommonParameter", kCommonParameterId, b.commonParameter);
  store("g_InstanceParameter", kInstanceParameterId, b.instanceParameter);
  store("g_MaterialParameterDynamic", kMaterialParameterDynamicId, b.materialParameterDynamic);
  store("g_SceneParameter", kSceneParameterId, b.sceneParameter);
  store("g_AmbientParam", kAmbientParamId, b.ambientParam);
  store("g_LightDirection", kLightDirectionId, b.lightDirection);
  store("g_DecalColor", kDecalColorId, b.decalColor);
}

}  // namespace qorin
