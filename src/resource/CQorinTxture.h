#pragma once
// A ".tex" texture: the file's bytes, and the 2D or volume texture made from
// their top mip level the first time somebody asks for it.
#include "platform/gfx/Device.h"
#include "resource/CQorinBuffer.h"

namespace qorin {

class CQorinTxture : public CQorinBuffer {
 public:
  CQorinTxture() = default;
  ~CQorinTxture() override;

  void release() override;

  // The texture, made on first call; null while it can't be made (no device,
  // no usable bytes), and then tried again at the next call.
  gfx::BaseTexture* getTexture();
  void createTexture();

  // Lets the file's bytes go once the texture is made (a material's maps are
  // megabytes each and only the device needs them after the upload).
  void setDropBytesAfterUpload(bool drop) { dropAfterUpload_ = drop; }

 private:
  gfx::BaseTexture* texture_ = nullptr;  // one reference, owned
  bool dropAfterUpload_ = false;
};

}  // namespace qorin
