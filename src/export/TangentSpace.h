#pragma once
// Per-vertex tangents from positions, unit normals and texture coordinates,
// for a normal map to be read the same way everywhere: each tangent is unit
// length, perpendicular to its normal, with the bitangent's handedness in w.
#include <array>
#include <cstdint>
#include <vector>

namespace qorin::exporter {

std::vector<std::array<float, 4>> computeTangents(const std::vector<std::array<float, 4>>& positions,
                                                  const std::vector<std::array<float, 4>>& normals,
                                                  const std::vector<std::array<float, 4>>& texcoords,
                                                  const std::vector<uint32_t>& triangles);

}  // namespace qorin::exporter
