#pragma once
// A material of the character drawn into its own texture with the game's
// shaders: the meshes of one model that use it are drawn in the colour phase
// (6) with each vertex placed at its first texture coordinate, so every
// texel holds what the pixel shader makes of the material's maps, colour
// table, stain, the character's colours and the frame's shared textures
// there. What the viewer lights is lit here by one neutral light: the
// normal texture the shaders read their light from holds everywhere a
// normal facing the camera, so no texel depends on where the camera is or
// how the surface turns. Phase 2 has nothing to add then (it writes that
// texture), and phase 10 (the highlight blended over phase 6) is left out,
// as a client lights its own highlights.
#include <cstdint>
#include <vector>

#include "chara/CQorinCharactor.h"
#include "platform/gfx/Device.h"
#include "resource/CQorinTxture.h"

namespace qorin {

struct BakedTexture {
  uint32_t width = 0, height = 0;
  // Rows from the texture's first (v = 0), 8 bits a channel as the back
  // buffer holds them.
  std::vector<uint8_t> rgba;
  // 1 for each texel a pixel shader wrote, 0 where nothing was drawn.
  std::vector<uint8_t> drawn;
};

// The bake's set-up on the viewer's device (made by the first frame that
// showed the character). It keeps the device's targets, states, transforms
// and the stores' entries it changes, and gives them back when it goes, so
// the next frame draws as if no bake had happened.
class TextureSpaceBake {
 public:
  explicit TextureSpaceBake(CQorinCharactor& character);
  ~TextureSpaceBake();
  TextureSpaceBake(const TextureSpaceBake&) = delete;
  TextureSpaceBake& operator=(const TextureSpaceBake&) = delete;

  // False when there is no device or its targets cannot be kept.
  bool ready() const { return device_ != nullptr; }
  // The meshes of model slot `slot` with material `material` drawn into a
  // width x height texture. False when nothing could be drawn (the model has
  // no buffers yet, the target cannot be made, no texel was written).
  bool bake(int slot, uint32_t material, uint32_t width, uint32_t height, BakedTexture& out);

 private:
  bool makeTargets(uint32_t width, uint32_t height);

  CQorinCharactor& character_;
  gfx::Device* device_ = nullptr;
  gfx::RefPtr<gfx::Surface> savedTarget_, savedDepth_;
  Matrix savedTransforms_[3];
  uint32_t savedStates_[5] = {};
  std::vector<std::pair<uint32_t, std::vector<float>>> savedConstants_;
  std::vector<std::pair<uint32_t, gfx::BaseTexture*>> savedTextures_;
  std::vector<uint32_t> unsetTextures_;  // ids the store did not hold before

  CQorinTxture tileDiffuse_, tileNormal_, faceDecal_;
  gfx::RefPtr<gfx::Texture> neutralNormals_;
  gfx::RefPtr<gfx::Texture> target_;
  gfx::RefPtr<gfx::Surface> depth_;
  uint32_t targetWidth_ = 0, targetHeight_ = 0;
  // Read-back buffers kept from bake to bake: most materials share a size.
  gfx::PixelImage colourPixels_, depthPixels_;
};

}  // namespace qorin
