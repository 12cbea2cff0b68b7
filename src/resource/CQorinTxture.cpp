/*
 * Turns a texture file's buffered bytes into a device texture the first time getTexture asks for
 * one. createTexture reads the layout with readTextureLayout. An unknown format or type is noted
 * as Unsupported and a surface past the file as Damaged, through noteFileProblem. Otherwise it
 * makes a one-level dynamic 2D or volume texture and copies the top level row by row into the
 * locked memory. texture_ holds that single reference, and release drops it before the buffer's
 * own release.
 */
#include "resource/CQorinTxture.h"

#include <cstring>

#include "platform/core/Trace.h"
#include "resource/FileProblems.h"
#include "platform/gfx/DeviceCheck.h"
#include "resource/ResourceDevice.h"
#include "resource/TextureLayout.h"

namespace qorin {

using namespace gfx;

// Qualified, so this class's release runs: the texture reference goes first, then CQorinBuffer's
// state.
CQorinTxture::~CQorinTxture() { CQorinTxture::release(); }

void CQorinTxture::release() {
  if (texture_) {
    texture_->Release();
    // Nulled so a second release does not release again and getTexture tries to make the texture
    // anew.
    texture_ = nullptr;
  }
  CQorinBuffer::release();
}

BaseTexture* CQorinTxture::getTexture() {
  // A failed creation leaves texture_ null, so every call retries until one succeeds.
  if (!texture_) createTexture();
  return texture_;
}

void CQorinTxture::createTexture() {
  Device* device = resourceDevice();
  // These early returns note no file problem, so a later call can still succeed, for example once
  // a device exists.
  if (!device || texture_ || !hasData() || size() <= tex::kHeaderSize) return;
  const tex::TextureLayout t = tex::readTextureLayout(bytes());
  if (t.verdict == tex::LayoutVerdict::UnknownFormat) {
    debugTrace("FAILD Texture RawFormat:%08X(Unknown) Size:%dx%d MipMap:%d\r\n", t.code, t.width, t.height, t.mips);
    noteFileProblem(name(), FileProblem::Unsupported);
    return;
  }
  // t.format is read only after UnknownFormat has been ruled out above, so this order must stay.
  debugTrace("Texture Format:%d Size:%dx%d MipMap:%d\r\n", t.format->d3dFormat, t.width, t.height, t.mips);
  if (t.verdict == tex::LayoutVerdict::UnknownType) {
    debugTrace("FAILED texture fotmat1 unmatch: %08X\r\n", t.type);
    noteFileProblem(name(), FileProblem::Unsupported);
    return;
  }
  if (t.verdict == tex::LayoutVerdict::SurfaceOutOfRange) {
    debugTrace("FAILED texture surface out of range: offset:%08X size:%d file:%d\r\n", t.surfaceOffset,
               static_cast<int>(t.surfaceBytes), static_cast<int>(size()));
    noteFileProblem(name(), FileProblem::Damaged);
    return;
  }
  // The top level, row by row (every slice of a volume in turn).
  const uint32_t width = t.width, height = t.height, depth = t.depth;
  // The copy goes by the layout's rowBytes and rows, not by width and height.
  const uint32_t rowBytes = t.rowBytes, rows = t.rows;
  const ByteView surface = t.surface;
  size_t srcAt = 0;
  const D3DFORMAT d3dFormat = static_cast<D3DFORMAT>(t.format->d3dFormat);

  if (!t.volume) {
    Texture* made = nullptr;
    // One level, dynamic usage and the default pool; dynamic usage is what lets level 0 be locked
    // with D3DLOCK_DISCARD below.
    HRESULT hr = device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, d3dFormat, D3DPOOL_DEFAULT, &made, nullptr);
    checkDeviceCall(hr, "CreateTexture");
    // A failed creation returns with texture_ still null and nothing noted, so the next getTexture
    // tries again.
    if (!made) return;
    D3DLOCKED_RECT locked;
    hr = made->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    if (FAILED(hr) || !locked.pBits) {
      debugTrace("FAILED LockRect hr:%08X\r\n", hr);
      // Releases the new texture so no reference is left behind when the lock fails.
      made->Release();
      return;
    }
    uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t r = 0; r < rows; ++r) {
      // Source rows are packed at rowBytes, but destination rows advance by Pitch, which the
      // device may make wider than rowBytes.
      std::memcpy(dst, surface.sub(srcAt, rowBytes).data(), rowBytes);
      srcAt += rowBytes;
      dst += locked.Pitch;
    }
    made->UnlockRect(0);
    // Stored only after the unlock, so getTexture never hands out a texture that is still locked.
    texture_ = made;
    if (dropAfterUpload_) dropBytes();
    return;
  }

  VolumeTexture* made = nullptr;
  HRESULT hr = device->CreateVolumeTexture(width, height, depth, 1, D3DUSAGE_DYNAMIC, d3dFormat, D3DPOOL_DEFAULT,
                                           &made, nullptr);
  checkDeviceCall(hr, "CreateTexture");
  if (!made) return;
  D3DLOCKED_BOX locked;
  hr = made->LockBox(0, &locked, nullptr, D3DLOCK_DISCARD);
  if (FAILED(hr) || !locked.pBits) {
    debugTrace("FAILED LockBox hr:%08X\r\n", hr);
    made->Release();
    return;
  }
  for (uint32_t z = 0; z < depth; ++z) {
    // Each slice starts SlicePitch bytes after the one before, while srcAt keeps running across
    // slices. With depth 4, rows 32 and rowBytes 128, slice z reads from source byte 4096*z.
    uint8_t* dst = static_cast<uint8_t*>(locked.pBits) + size_t(locked.SlicePitch) * z;
    for (uint32_t r = 0; r < rows; ++r) {
      std::memcpy(dst, surface.sub(srcAt, rowBytes).data(), rowBytes);
      srcAt += rowBytes;
      dst += locked.RowPitch;
    }
  }
  made->UnlockBox(0);
  texture_ = made;
  if (dropAfterUpload_) dropBytes();
}

}  // namespace qorin
