#include "resource/CQorinTxture.h"

#include <cstring>

#include "platform/core/Trace.h"
#include "resource/FileProblems.h"
#include "platform/gfx/DeviceCheck.h"
#include "resource/ResourceDevice.h"
#include "resource/TexFormat.h"

namespace qorin {

using namespace gfx;

CQorinTxture::~CQorinTxture() { CQorinTxture::release(); }

void CQorinTxture::release() {
  if (texture_) {
    texture_->Release();
    texture_ = nullptr;
  }
  CQorinBuffer::release();
}

BaseTexture* CQorinTxture::getTexture() {
  if (!texture_) createTexture();
  return texture_;
}

void CQorinTxture::createTexture() {
  Device* device = resourceDevice();
  if (!device || texture_ || !hasData() || size() <= tex::kHeaderSize) return;
  const ByteView file = bytes();
  const uint32_t type = file.u32(tex::kTypeAt);
  const uint32_t code = file.u32(tex::kFormatAt);
  const uint32_t width = file.u16(tex::kWidthAt), height = file.u16(tex::kHeightAt);
  const uint32_t depth = file.u16(tex::kDepthAt), mips = file.u16(tex::kMipCountAt);
  const tex::FormatInfo* format = tex::findFormat(code);
  if (!format) {
    debugTrace("FAILD Texture RawFormat:%08X(Unknown) Size:%dx%d MipMap:%d\r\n", code, width, height, mips);
    noteFileProblem(name(), FileProblem::Unsupported);
    return;
  }
  debugTrace("Texture Format:%d Size:%dx%d MipMap:%d\r\n", format->d3dFormat, width, height, mips);
  if (type != tex::kType2D && type != tex::kTypeVolume) {
    debugTrace("FAILED texture fotmat1 unmatch: %08X\r\n", type);
    noteFileProblem(name(), FileProblem::Unsupported);
    return;
  }
  const bool volume = type == tex::kTypeVolume;
  const uint32_t rowBytes = tex::rowBytes(*format, width);
  const uint32_t rows = tex::copiedRows(*format, height);
  const uint32_t slices = volume ? depth : 1;
  const uint32_t surfaceOffset = file.u32(tex::kSurfaceOffsetAt);
  // The whole top level must lie inside the file before anything is made.
  const uint64_t surfaceBytes = uint64_t(rowBytes) * rows * slices;
  if (!file.has(surfaceOffset, surfaceBytes)) {
    debugTrace("FAILED texture surface out of range: offset:%08X size:%d file:%d\r\n", surfaceOffset,
               static_cast<int>(surfaceBytes), static_cast<int>(size()));
    noteFileProblem(name(), FileProblem::Damaged);
    return;
  }
  // The top level, row by row (every slice of a volume in turn).
  const ByteView surface = file.sub(surfaceOffset, surfaceBytes);
  size_t srcAt = 0;
  const D3DFORMAT d3dFormat = static_cast<D3DFORMAT>(format->d3dFormat);

  if (!volume) {
    Texture* made = nullptr;
    HRESULT hr = device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, d3dFormat, D3DPOOL_DEFAULT, &made, nullptr);
    checkDeviceCall(hr, "CreateTexture");
    if (!made) return;
    D3DLOCKED_RECT locked;
    hr = made->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    if (FAILED(hr) || !locked.pBits) {
      debugTrace("FAILED LockRect hr:%08X\r\n", hr);
      made->Release();
      return;
    }
    uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t r = 0; r < rows; ++r) {
      std::memcpy(dst, surface.sub(srcAt, rowBytes).data(), rowBytes);
      srcAt += rowBytes;
      dst += locked.Pitch;
    }
    made->UnlockRect(0);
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
