#pragma once
// A ".mtrl" material: the shader package it is drawn with, the textures that
// feed the package's samplers, the selection keys and constant values it
// sets, and an optional row table (16 rows of 16 half-floats) that a stain can
// rewrite and that reaches the shaders as the small texture "g_SamplerTable".
#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"
#include "resource/CQorinBuffer.h"
#include "resource/CQorinShaderPack.h"
#include "resource/CQorinTxture.h"
#include "resource/MtrlFormat.h"

namespace qorin {

class StainingTemplate;

// Sampler and constant ids the material binds by itself.
constexpr uint32_t kSamplerNormalId = 0x0C5EC1F1;
constexpr uint32_t kSamplerIndexId = 0x565F8FD8;
constexpr uint32_t kSamplerTableId = 0x2005679F;
constexpr uint32_t kMaterialParameterId = 0x64D12851;
// The highest stain number a staining template holds.
constexpr int kMaxStain = 127;

class CQorinMaterial : public CQorinBuffer {
 public:
  CQorinMaterial() = default;
  ~CQorinMaterial() override;

  void release() override;
  void parse() override;
  bool parsedIntact() const override { return !layout_.damaged; }

  // Loads the textures on first use and binds them and the row table by
  // sampler id. The stain rewrites the row table when its texture is made
  // (the first call); 0, negative or above 127: the table as stored.
  void prepare(int stain);
  // Chooses the package's shaders for the phase (0 to 16) and uploads the
  // material's values and every constant and texture the shaders read.
  void bind(uint32_t phase);
  void unbindShaders();
  void unbindSamplers();

  CQorinShaderPack* shaderPack() const { return shaderPack_; }
  CQorinTxture* texture(uint32_t slot) const { return slot < textures_.size() ? textures_[slot].get() : nullptr; }
  gfx::Texture* stainTexture() const { return stainTexture_; }
  const mtrl::Layout& layout() const { return layout_; }
  // The row table as stored, then rewritten by the stain (what the stain
  // texture receives).
  bool stainedRows(int stain, uint16_t rows[16][16]) const;
  // The same with a template of the caller's instead of the archive's.
  bool stainedRows(int stain, uint16_t rows[16][16], const StainingTemplate& templ) const;
  // Draws with this package instead of the one the file names (tools that
  // hold the package's bytes themselves); the caller keeps it alive.
  void usePackage(CQorinShaderPack* package) { shaderPack_ = package; }

 private:
  mtrl::Layout layout_;
  CQorinShaderPack* shaderPack_ = nullptr;  // the cache owns it
  std::array<std::unique_ptr<CQorinTxture>, mtrl::kTextureSlots> textures_;
  gfx::Texture* stainTexture_ = nullptr;    // one reference, owned
};

}  // namespace qorin
