/*
 * Reads a .tex header into a TextureLayout, checking the format, then the type, then whether the
 * top level fits. It stops at the first failure with the verdict set, and only a Ready layout
 * carries a surface.
 */
#include "resource/TextureLayout.h"

namespace qorin::tex {

TextureLayout readTextureLayout(ByteView file) {
  TextureLayout t;
  t.type = file.u32(kTypeAt);
  t.code = file.u32(kFormatAt);
  t.width = file.u16(kWidthAt);
  t.height = file.u16(kHeightAt);
  t.depth = file.u16(kDepthAt);
  t.mips = file.u16(kMipCountAt);
  t.format = findFormat(t.code);
  if (!t.format) {
    t.verdict = LayoutVerdict::UnknownFormat;
    return t;
  }
  if (t.type != kType2D && t.type != kTypeVolume) {
    t.verdict = LayoutVerdict::UnknownType;
    return t;
  }
  t.volume = t.type == kTypeVolume;
  t.rowBytes = rowBytes(*t.format, t.width);
  t.rows = copiedRows(*t.format, t.height);
  t.slices = t.volume ? t.depth : 1;
  t.surfaceOffset = file.u32(kSurfaceOffsetAt);
  // The whole top level must lie inside the file before anything is made.
  t.surfaceBytes = uint64_t(t.rowBytes) * t.rows * t.slices;
  if (!file.has(t.surfaceOffset, t.surfaceBytes)) {
    t.verdict = LayoutVerdict::SurfaceOutOfRange;
    return t;
  }
  t.surface = file.sub(t.surfaceOffset, t.surfaceBytes);
  t.verdict = LayoutVerdict::Ready;
  return t;
}

}  // namespace qorin::tex
