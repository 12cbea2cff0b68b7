#pragma once
// An opaque picture as an RGB PNG written by libpng at zlib's fastest level
// with the Sub filter: a baked material texture is as large as the game's
// maps (2048 x 2048 at real scale), and the general writer's strong
// compression would take most of an export's time on it.
#include <cstdint>
#include <vector>

namespace qorin::exporter {

// width x height RGBA bytes, rows from the top; alpha is dropped. Empty when
// it cannot be encoded.
std::vector<uint8_t> encodeQuickPng(const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace qorin::exporter
