#pragma once
// The objects every frame makes and drops: the two tile textures, the face
// decal, and the 512 x 512 normal texture with its depth surface. With reuse
// on (the default) a frame keeps the texture it made last frame while the path
// and the archive stay the same, without reading the file again; after the
// archive is reset it reads the file and keeps the texture when the bytes are
// the same. It keeps the normal texture and depth surface (always the same
// size and format) instead of making them again. With reuse off every frame
// makes them all afresh.
#include <memory>
#include <string>

#include "platform/gfx/Device.h"
#include "resource/CQorinTxture.h"

namespace qorin {

// The textures every frame shares between the materials, and the samplers
// they and the normal texture are bound to.
constexpr const char* kTileDiffusePath = "chara/common/texture/-tile_d.tex";
constexpr const char* kTileNormalPath = "chara/common/texture/-tile_n.tex";
constexpr uint32_t kSamplerTileDiffuseId = 0x29156A85;
constexpr uint32_t kSamplerTileNormalId = 0x92F03E53;
constexpr uint32_t kSamplerDecalId = 0x0237CB94;
constexpr uint32_t kSamplerGBufferId = 0xEBBB29BD;

// One per-frame texture read from a game file.
class FrameTexture {
 public:
  // Reads the file; a file that can't be read leaves the texture empty.
  void load(const char* path, bool reuse);
  // The texture (null when empty or it can't be made).
  gfx::BaseTexture* getTexture();
  // The end of the frame: drops the texture unless it is kept for reuse.
  void endFrame(bool reuse);
  // Drops the texture whatever the reuse.
  void release();
  // Whether this frame loaded it (the decal is loaded for a human only).
  bool loaded() const { return loaded_; }

 private:
  std::unique_ptr<CQorinTxture> texture_;
  uint64_t archiveGeneration_ = 0;  // of the archive the texture's bytes came from
  bool loaded_ = false;
};

class FrameResources {
 public:
  FrameTexture tileDiffuse;
  FrameTexture tileNormal;
  FrameTexture faceDecal;
  gfx::RefPtr<gfx::Texture> normalTexture;  // kept only with reuse
  gfx::RefPtr<gfx::Surface> normalDepth;
  std::string faceDecalPath;  // this frame's, its storage kept from frame to frame

  void setReuse(bool reuse);
  bool reuse() const { return reuse_; }
  void loadTexture(FrameTexture& texture, const char* path) { texture.load(path, reuse_); }

  // A new device makes what was kept for the old one useless: drop it.
  void begin(gfx::Device* device);
  void end();
  void release();
  // The phase-2 targets for this frame, one reference each for the caller
  // (null with the failure traced when they can't be made).
  void acquireNormalTargets(gfx::Texture** texture, gfx::Surface** depth);

 private:
  bool reuse_ = true;
  gfx::Device* device_ = nullptr;  // the device they were made on
};

}  // namespace qorin
