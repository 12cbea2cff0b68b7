#pragma once
// The key colours of the demo drawn for checks (DemoArchive::keyed): the
// material of a part under another layer, and the inside of every surface.
// A surface's inside is a copy of its triangles turned to face inwards
// (its normals too) and set a little within it, in its own flat key
// material: from outside it faces away or lies behind the surface; it shows
// only where a picture looks through a surface, at a slit, a crack or a fold.
#include <string>

#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoLook.h"

namespace qorin::demo {

// Pure magenta and pure blue, found nowhere else on the demo's characters.
constexpr Rgba8 kCoveredKey{255, 0, 255, 255};
constexpr Rgba8 kInsideKey{0, 0, 255, 255};

// "..._a.mtrl" -> "..._i.mtrl": the inside material beside a material.
std::string insideMaterialName(const std::string& material);
// The model with every mesh's inside added.
tools::MdlDef withInsides(const tools::MdlDef& def);
// A flat key material (and its texture, once).
std::vector<uint8_t> keyMaterial(DemoArchive& archive, Rgba8 colour);

}  // namespace qorin::demo
