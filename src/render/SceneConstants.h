#pragma once
// The camera, lighting and scene values the game's shaders read by name id.
// Once per frame, after the frame has set its world, view and projection
// transforms, updateSceneConstants derives the camera matrices, lays them out
// in the camera block and puts it and the other process-wide blocks into the
// constant store. Other parts of the viewer edit the blocks in place between
// frames (the character colours, the view size, the parameter dialog).
#include <cstdint>

#include "platform/gfx/Device.h"
#include "platform/math/MathTypes.h"

namespace qorin {

// Name ids of the blocks in the constant store.
constexpr uint32_t kCameraParameterId = 0xF0BAD919;
constexpr uint32_t kWorldViewId = 0x76BB3DC0;
constexpr uint32_t kCustomizeParameterId = 0x2A4B3583;
constexpr uint32_t kCommonParameterId = 0xA9442826;
constexpr uint32_t kInstanceParameterId = 0x20A30B34;
constexpr uint32_t kMaterialParameterDynamicId = 0x77F6BFB3;
constexpr uint32_t kSceneParameterId = 0x3D086484;
constexpr uint32_t kAmbientParamId = 0xA296769F;
constexpr uint32_t kLightDirectionId = 0xEF4E7491;
constexpr uint32_t kDecalColorId = 0x5B0F708C;

// Transposed matrices, one float4 register per row of the transposed matrix:
//   0-2   view (first three rows)          3-5   inverse view (first three rows)
//   6-9   view x projection                10-13 inverse of view x projection
//   14-17 inverse projection               18-21 projection
//   22-27 never written
struct CameraParameterBlock {
  static constexpr uint32_t kRegisters = 28;
  Vector4 registers[kRegisters];
};

struct SceneConstantBlocks {
  CameraParameterBlock camera;
  // First three rows of transposed (world x view); the model builds its
  // joint matrices from them.
  Vector4 worldView[3];
  // The character-creation colours of the last human drawn.
  Vector4 customize[9];
  // m_RenderTarget (x, y: 1 / view width, 1 / view height), m_Viewport,
  // m_Misc, m_Misc2.
  Vector4 commonParameter[4];
  // m_MulColor, m_EnvParameter, m_DiffuseSpecular and two more.
  Vector4 instanceParameter[5];
  Vector4 materialParameterDynamic[1];  // m_EmissiveColor
  Vector4 sceneParameter[2];            // m_OcclusionIntensity
  Vector4 ambientParam[6];
  Vector4 lightDirection[1];
  Vector4 decalColor[1];
};

// The process context's blocks; they start with their initial values.
SceneConstantBlocks& sceneConstants();

// Reads the transforms back from the viewer's device and stores every block
// by its name id. Does nothing while there is no device.
void updateSceneConstants();
// The same on a given device.
void updateSceneConstants(gfx::Device& device);

}  // namespace qorin
