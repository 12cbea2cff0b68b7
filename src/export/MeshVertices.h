#pragma once
// The vertices of one model mesh as floats, read through the mesh's vertex
// declaration from the first level of detail's vertex data.
#include <array>
#include <cstdint>
#include <vector>

#include "resource/MdlFormat.h"

namespace qorin::exporter {

struct MeshVertices {
  uint32_t count = 0;
  std::vector<std::array<float, 4>> position, normal, tangent, texcoord, color;
  // A four-component texture coordinate carries a second set in z and w.
  bool secondTexcoord = false;
  std::vector<std::array<float, 4>> weights;      // as stored (0 to 1)
  std::vector<std::array<uint8_t, 4>> boneSlots;  // slots of the mesh's bone table
};

// False when the mesh's streams do not lie inside the vertex data or it has
// no position.
bool readMeshVertices(const mdl::Layout& layout, uint32_t mesh, MeshVertices& out);

// Makes the vertices what a glTF file may hold, whatever the model's bytes
// were: a component that is not a finite number becomes 0 (a weight too),
// and each normal becomes unit length ((0, 0, 1) where it has no direction).
void makeExportable(MeshVertices& vertices);

}  // namespace qorin::exporter
