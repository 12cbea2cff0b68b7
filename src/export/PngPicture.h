#pragma once
// One PNG picture encoded in memory (stb's writer), so the file is written
// by the checked writer like every other output.
#include <cstdint>
#include <vector>

namespace qorin::exporter {

// width x height RGBA bytes, rows from the top, as an RGBA PNG (withAlpha) or
// an RGB one (alpha dropped, as the window shows the picture). Empty when it
// cannot be encoded.
std::vector<uint8_t> encodePngPicture(const uint8_t* rgba, int width, int height, bool withAlpha);

}  // namespace qorin::exporter
