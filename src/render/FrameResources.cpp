/*
 * Loads the frame's game-file textures and hands out the phase-2 render targets, keeping or
 * dropping each one by the reuse setting. FrameTexture::load compares the archive's generation
 * with the one its bytes came from, so it can skip reading the file again. FrameResources::begin
 * drops everything when the device changes, and end drops what reuse does not keep.
 * acquireNormalTargets makes the normal texture and depth surface when they are absent.
 */
#include "render/FrameResources.h"

#include <cstring>
#include <vector>

#include "archive/GameArchive.h"
#include "platform/core/Trace.h"
#include "platform/gfx/DeviceCheck.h"
#include "render/RenderDevice.h"
#include "resource/FileProblems.h"

namespace qorin {

using namespace gfx;

void FrameTexture::load(const char* path, bool reuse) {
  loaded_ = true;
  const uint64_t generation = gameArchive().generation;
  // Without reuse, or before any texture exists, a new texture is read straight from the path and
  // the archive generation noted.
  if (!reuse || !texture_) {
    texture_ = std::make_unique<CQorinTxture>();
    texture_->load(path);
    archiveGeneration_ = generation;
    return;
  }
  if (generation == archiveGeneration_ && texture_->hasData() && texture_->name() == path) {
    // Nothing has reset the archive since these bytes were read, so they are
    // still the file's: the trace says the file was loaded as a read would.
    debugTrace("Load buffer: %hs\r\n", path);
    return;
  }
  // The generation is noted before the read, so later frames compare against this archive state
  // whatever the read finds.
  archiveGeneration_ = generation;
  ByteBuffer bytes;
  if (readFile(path, bytes) == kEntryNone) {
    debugTrace("Error! Load buffer: %hs\r\n", path);
    noteFileProblem(path, FileProblem::Missing);
    texture_->release();
    return;
  }
  // The size test comes before memcmp, so the byte comparison only runs over two buffers of equal
  // length.
  const bool same = texture_->hasData() && texture_->name() == path && texture_->size() == bytes.size() &&
                    std::memcmp(texture_->data(), bytes.data(), bytes.size()) == 0;
  if (same) {
    debugTrace("Load buffer: %hs\r\n", path);
    return;
  }
  // Changed: made again from the file as a fresh frame would.
  texture_->release();
  texture_->load(path);
}

// This stays null when this frame did not load it, so a texture kept from an earlier frame (a
// decal when the character is not human) binds nothing.
BaseTexture* FrameTexture::getTexture() { return loaded_ && texture_ ? texture_->getTexture() : nullptr; }

void FrameTexture::endFrame(bool reuse) {
  loaded_ = false;
  if (!reuse) texture_.reset();
}

void FrameTexture::release() {
  loaded_ = false;
  texture_.reset();
}

void FrameResources::setReuse(bool reuse) {
  reuse_ = reuse;
  if (!reuse) release();
}

void FrameResources::begin(Device* device) {
  if (device_ != device) {
    release();
    device_ = device;
  }
}

void FrameResources::end() {
  tileDiffuse.endFrame(reuse_);
  tileNormal.endFrame(reuse_);
  faceDecal.endFrame(reuse_);
  if (!reuse_) {
    normalTexture.reset();
    normalDepth.reset();
  }
}

void FrameResources::release() {
  tileDiffuse.release();
  tileNormal.release();
  faceDecal.release();
  normalTexture.reset();
  normalDepth.reset();
  device_ = nullptr;
}

void FrameResources::acquireNormalTargets(Texture** texture, Surface** depth) {
  *texture = nullptr;
  *depth = nullptr;
  // Each target is made only while its member is empty; a failed creation is traced and leaves the
  // member, and so the caller's pointer, null.
  if (!normalTexture) {
    HRESULT hr = createNormalTexture(normalTexture.put());
    checkDeviceCall(hr, "D3DXCreateTexture");
  }
  if (!normalDepth) {
    HRESULT hr = createNormalDepthSurface(normalDepth.put());
    checkDeviceCall(hr, "CreateDepthStencilSurface");
  }
  // With reuse, the members keep their references and the caller gets one more each. Without it,
  // the references move to the caller, so the next frame makes both again.
  if (reuse_) {
    if ((*texture = normalTexture.get())) (*texture)->AddRef();
    if ((*depth = normalDepth.get())) (*depth)->AddRef();
  } else {
    // The frame's references are the only ones: they go when it releases them.
    *texture = normalTexture.detach();
    *depth = normalDepth.detach();
  }
}

}  // namespace qorin
