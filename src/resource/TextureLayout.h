#pragma once
// What a ".tex" file's header says about its top level: the format, the size,
// 2D or volume, and where its rows lie in the file. Everything a texture
// decides from its bytes before the device is asked for anything.
#include <cstdint>

#include "platform/core/ByteView.h"
#include "resource/TexFormat.h"

namespace qorin::tex {

enum class LayoutVerdict {
  Ready,              // surface holds every row of the top level
  UnknownFormat,      // the format code is not one we take
  UnknownType,        // neither a 2D nor a volume texture
  SurfaceOutOfRange,  // the top level runs past the end of the file
};

struct TextureLayout {
  LayoutVerdict verdict = LayoutVerdict::UnknownFormat;
  uint32_t type = 0, code = 0;
  uint32_t width = 0, height = 0, depth = 0, mips = 0;
  const FormatInfo* format = nullptr;  // null for an unknown format code
  bool volume = false;
  uint32_t rowBytes = 0;  // bytes of one copied row
  uint32_t rows = 0;      // copied rows a slice
  uint32_t slices = 0;    // 1 for 2D
  uint32_t surfaceOffset = 0;
  uint64_t surfaceBytes = 0;  // rowBytes x rows x slices
  ByteView surface;           // the rows, tightly packed (Ready only)

  // Row r of slice z (both below rows and slices) of a Ready layout.
  ByteView row(uint32_t z, uint32_t r) const {
    return surface.sub((size_t(z) * rows + r) * rowBytes, rowBytes);
  }
};

// Reads the header of a file of more than kHeaderSize bytes (shorter files
// read as zeros where they end).
TextureLayout readTextureLayout(ByteView file);

}  // namespace qorin::tex
