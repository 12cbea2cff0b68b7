#pragma once
// The demo's shader packages and the name ids their materials use.
#include <cstdint>

#include "tools/demo/DemoArchive.h"

namespace qorin::demo {

// Samplers and constants the frame, the model and the material fill.
constexpr uint32_t kJointMatrixArray = 0x88AA546A;
constexpr uint32_t kCameraParameter = 0xF0BAD919;
constexpr uint32_t kCustomizeParameter = 0x2A4B3583;
constexpr uint32_t kMaterialParameter = 0x64D12851;
constexpr uint32_t kDecalColor = 0x5B0F708C;
constexpr uint32_t kSamplerGBuffer = 0xEBBB29BD;
constexpr uint32_t kSamplerTileDiffuse = 0x29156A85;
constexpr uint32_t kSamplerTileNormal = 0x92F03E53;
constexpr uint32_t kSamplerDecal = 0x0237CB94;
constexpr uint32_t kSamplerTable = 0x2005679F;
constexpr uint32_t kSamplerIndex = 0x565F8FD8;
constexpr uint32_t kSamplerNormal = 0x0C5EC1F1;
constexpr uint32_t kSamplerDiffuse = 0x115306BE;

// The material parameter every demo material sets: a diffuse tint (x, y, z)
// and a highlight strength (w).
constexpr uint32_t kDiffuseColor = 0x2C2A34DD;

// The keys every material sets (the frame's fixed pairs), and our own.
constexpr uint32_t kFixedKeys[5][2] = {{0x8955127D, 0xB1AD809A},
                                       {0xA5A1910D, 0x9C14C8E9},
                                       {0x67F75CDF, 0x447C6F75},
                                       {0x594F3698, 0x602CCFBB},
                                       {0x8B036665, 0x0802566A}};
constexpr uint32_t kSkinKey = 0xF52CCF05, kSkinKeyValue = 0xA7D2FF60;
// character.shpk: colour from the material's row table, or from the texture alone.
constexpr uint32_t kColourKey = 0x3A8E1F20, kColourTable = 0x1, kColourPlain = 0x2;
// skin.shpk: body skin, or the face with its decal.
constexpr uint32_t kSkinPartKey = 0x5C1D7A93, kSkinBody = 0x1, kSkinFace = 0x2;

// "shader/shpk/character.shpk", "skin.shpk" and "hair.shpk".
void addShaderPackages(DemoArchive& archive);

}  // namespace qorin::demo
