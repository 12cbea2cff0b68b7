#pragma once
// The process context's two stores the shaders are fed from: float4 constant
// values and textures, both found by the 32-bit name id the shader package
// carries beside each name. The frame puts the scene constants in, the model
// its joint matrices, the material its textures and parameters; uploads read
// them. Values stay until replaced or removed.
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

namespace qorin {

// Null data removes the id; otherwise stores a copy of registerCount float4
// values under the id, replacing any earlier value. The name is a label only.
// Returns 1.
int setShaderConstant(const char* name, uint32_t id, const float* data, uint32_t registerCount);

// An id already stored takes the new texture (null included); a new id is
// stored only with a texture. The texture is not owned. Returns 1.
int setShaderTexture(const char* name, uint32_t id, gfx::BaseTexture* texture);

// The stored value (a whole number of float4 registers), or null.
const std::vector<float>* findShaderConstant(uint32_t id);
// True when the id is stored (its texture may be null).
bool findShaderTexture(uint32_t id, gfx::BaseTexture*& texture);

// Empties both stores.
void clearShaderStores();

}  // namespace qorin
