#pragma once
// The consistency of a .glb as a reader depends on it, checked from its bytes
// alone: the container's chunks; every buffer view inside the buffer; every
// accessor inside its view, of a known type, with finite values inside its
// own min and max (which, where given, are the values' exact bounds); a
// primitive's attributes of one count, its indices within that count and
// whole triangles; each skinned vertex's joints within its node's skin and
// its weights adding up to 1; skins of existing, distinct nodes of one tree
// with one inverse bind matrix each; a node tree without a second parent or a
// cycle, each node's name its own;
// animation times rising, as many outputs as times, of the type the path
// needs, rotations of unit length; every index into another array inside it.
// The export checks what it builds with it (fuzzing) and tests check what it
// wrote.
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::gltf {

// The problems found, one line each ("accessors[3]: ..."); empty when none.
std::vector<std::string> checkGlb(const std::vector<uint8_t>& glb);

}  // namespace qorin::gltf
