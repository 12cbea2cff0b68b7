#pragma once
// Whether a picture file is whole, as far as a resumed batch needs to know:
// a run stopped by a full disk, a kill or a crash of an older build may have
// left an empty or cut file, which is drawn again. The check reads the two
// ends only: a PNG starts with its signature and ends with the IEND chunk, a
// WebP's RIFF size is the file's size less 8, a GIF starts with "GIF8" and
// ends with the trailer byte 0x3B.
#include <cstdint>
#include <span>
#include <string>

#include "app/capture/PictureFormat.h"

namespace qorin::app {

bool isWholePicture(std::span<const uint8_t> bytes, PictureFormat format);
// False also when the file cannot be read.
bool isWholePictureFile(const std::string& path, PictureFormat format);

}  // namespace qorin::app
