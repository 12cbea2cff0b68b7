#pragma once
// One still WebP picture: lossless with the exact colours (also under
// transparent pixels) unless a quality is given.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qorin::exporter {

// width x height RGBA bytes, rows from the top; alpha kept.
bool encodeWebpPicture(const uint8_t* rgba, int width, int height, std::optional<float> quality,
                       std::vector<uint8_t>& bytes, std::string& error);

}  // namespace qorin::exporter
