#include "render/FrameResources.h"

#include <cstring>
#include <vector>

#include "archive/GameArchive.h"
#include "platform/core/Trace.h"
#include "render/RenderDevice.h"

namespace qorin {

using namespace gfx;

namespace {
bool reuseResources = true;
}  // namespace

void setFrameResourceReuse(bool reuse) {
  reuseResources = reuse;
  if (!reuse) releaseFrameResources();
}

bool frameResourceReuse() { return reuseResources; }

void FrameTexture::load(const std::string& path) {
  loaded_ = true;
  if (!reuseResources || !texture_) {
    texture_ = std::make_unique<CQorinTxture>();
    texture_->load(path);
    return;
  }
  std::vector<uint8_t> bytes;
  if (readFile(path, bytes) == kEntryNone) {
    debugTrace("Error! Load buffer: %hs\r\n", path.c_str());
    texture_->release();
    return;
  }
  const bool same = texture_->hasData() && texture_->name() == path && texture_->size() == bytes.size() &&
                    std::memcmp(texture_->data(), bytes.data(), bytes.size()) == 0;
  if (same) {
    debugTrace("Load buffer: %hs\r\n", path.c_str());
    return;
  }
  // Changed: made again from the file as a fresh frame would.
  texture_->release();
  texture_->load(path);
}

BaseTexture* FrameTexture::getTexture() { return loaded_ && texture_ ? texture_->getTexture() : nullptr; }

void FrameTexture::endFrame() {
  loaded_ = false;
  if (!reuseResources) texture_.reset();
}

void FrameTexture::release() {
  loaded_ = false;
  texture_.reset();
}

FrameResources& frameResources() {
  // Never destroyed: its objects must go before the device's context does,
  // which releaseFrameResources sees to.
  static FrameResources* resources = new FrameResources;
  return *resources;
}

void beginFrameResources(Device* device) {
  FrameResources& r = frameResources();
  if (r.device != device) {
    releaseFrameResources();
    r.device = device;
  }
}

void endFrameResources() {
  FrameResources& r = frameResources();
  r.tileDiffuse.endFrame();
  r.tileNormal.endFrame();
  r.faceDecal.endFrame();
  if (!reuseResources) {
    r.normalTexture.reset();
    r.normalDepth.reset();
  }
}

void releaseFrameResources() {
  FrameResources& r = frameResources();
  r.tileDiffuse.release();
  r.tileNormal.release();
  r.faceDecal.release();
  r.normalTexture.reset();
  r.normalDepth.reset();
  r.device = nullptr;
}

void acquireNormalTargets(Texture** texture, Surface** depth) {
  FrameResources& r = frameResources();
  *texture = nullptr;
  *depth = nullptr;
  if (!r.normalTexture) {
    HRESULT hr = createNormalTexture(r.normalTexture.put());
    if (FAILED(hr)) debugTrace("FAILED D3DXCreateTexture hr:%08X\r\n", hr);
  }
  if (!r.normalDepth) {
    HRESULT hr = createNormalDepthSurface(r.normalDepth.put());
    if (FAILED(hr)) debugTrace("FAILED CreateDepthStencilSurface hr:%08X\r\n", hr);
  }
  if (reuseResources) {
    if ((*texture = r.normalTexture.get())) (*texture)->AddRef();
    if ((*depth = r.normalDepth.get())) (*depth)->AddRef();
  } else {
    // The frame's references are the only ones: they go when it releases them.
    *texture = r.normalTexture.detach();
    *depth = r.normalDepth.detach();
  }
}

}  // namespace qorin
