#pragma once
// The texture formats the device knows: their memory layout as Direct3D lays
// it out (what a lock hands to the caller) and the OpenGL form they take.
#include <epoxy/gl.h>

#include <cstdint>
#include <span>

#include "platform/gfx/Device.h"

namespace qorin::gfx {

struct FormatInfo {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  bool compressed = false;     // 4x4 blocks
  uint32_t bytesPerUnit = 0;   // per texel, or per 4x4 block when compressed
  GLenum internalFormat = 0;   // the GL storage (S3TC formats when compressed)
  GLenum uploadFormat = 0;     // pixel transfer format of uncompressed data
  GLenum uploadType = 0;
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  bool renderable = false;     // allowed as D3DUSAGE_RENDERTARGET
};

// Null for a format the device does not support.
const FormatInfo* findFormat(D3DFORMAT format);

// Bytes from one row (or row of blocks) to the next, and the number of rows
// (or block rows), of a level of that size.
uint32_t levelPitch(const FormatInfo& info, uint32_t width);
uint32_t levelRows(const FormatInfo& info, uint32_t height);
uint32_t mipSize(uint32_t size, uint32_t level);
uint32_t fullMipCount(uint32_t width, uint32_t height, uint32_t depth = 1);

// Decodes DXT1/DXT3/DXT5 blocks (rows of blocks, pitch bytes apart) into RGBA8
// texels (width x height, tightly packed). Used where the driver has no S3TC
// (volume textures, sizes that are not whole blocks, drivers without it).
void decodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t pitch, uint32_t width, uint32_t height,
               uint8_t* rgba);

}  // namespace qorin::gfx
