#include "tools/demo/DemoKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstring>
#include <stdexcept>

#include "resource/TexFormat.h"

namespace qorin::demo {
namespace {

constexpr uint8_t kUsagePosition = 0, kUsageNormal = 3, kTypeFloat3 = 2, kTypeFloat4 = 3;
// The inside lies this far within the surface, so that along a silhouette,
// where a surface's near and far sides meet at one depth, the outside wins.
constexpr float kInsideDepth = 0.0015f;

float readFloat(const std::vector<uint8_t>& data, size_t at) {
  if (at + 4 > data.size()) throw std::logic_error("a vertex outside the vertex data");
  float f;
  std::memcpy(&f, data.data() + at, 4);
  return f;
}
void writeFloat(std::vector<uint8_t>& data, size_t at, float f) { std::memcpy(data.data() + at, &f, 4); }

// The mesh's vertices (starting at the given stream offsets in `data`)
// moved in, the normals turned round. Vertices at one place (a sharp edge, a
// tip, a pole) move in together, along the mean of their normals, so the
// inside stays within the surface there too.
void turnInwards(std::vector<uint8_t>& data, const tools::MdlMesh& mesh) {
  const tools::MdlElement *position = nullptr, *normal = nullptr;
  for (const tools::MdlElement& e : mesh.elements) {
    if (e.usage == kUsagePosition && (e.type == kTypeFloat3 || e.type == kTypeFloat4)) position = &e;
    if (e.usage == kUsageNormal && e.type == kTypeFloat3) normal = &e;
  }
  if (!position || !normal) throw std::logic_error("a demo mesh without float positions and normals");
  auto positionAt = [&](uint32_t v) {
    return mesh.streamOffsets[position->stream] + size_t(v) * mesh.strides[position->stream] + position->offset;
  };
  auto normalAt = [&](uint32_t v) {
    return mesh.streamOffsets[normal->stream] + size_t(v) * mesh.strides[normal->stream] + normal->offset;
  };
  using Triple = std::array<float, 3>;
  auto read3 = [&](size_t at) { return Triple{readFloat(data, at), readFloat(data, at + 4), readFloat(data, at + 8)}; };
  std::map<Triple, Triple> inward;
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    Triple& sum = inward[read3(positionAt(v))];
    const Triple n = read3(normalAt(v));
    for (int c = 0; c < 3; ++c) sum[c] += n[c];
  }
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    const Triple p = read3(positionAt(v)), n = read3(normalAt(v)), sum = inward.at(p);
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    for (int c = 0; c < 3; ++c) {
      const float along = length > 1e-6f ? sum[c] / length : 0.0f;
      writeFloat(data, positionAt(v) + 4 * c, p[c] - along * kInsideDepth);
      writeFloat(data, normalAt(v) + 4 * c, -n[c]);
    }
  }
}

}  // namespace

std::string insideMaterialName(const std::string& material) {
  const std::string tail = ".mtrl";
  if (material.size() < tail.size() + 2 || material.compare(material.size() - tail.size(), tail.size(), tail) != 0 ||
      material[material.size() - tail.size() - 2] != '_')
    throw std::logic_error("not a material name of the demo: " + material);
  std::string out = material;
  out[out.size() - tail.size() - 1] = 'i';
  return out;
}

tools::MdlDef withInsides(const tools::MdlDef& def) {
  tools::MdlDef out = def;
  tools::MdlLod& lod = out.lods[0];
  const size_t meshCount = def.meshes.size();
  for (size_t m = 0; m < meshCount; ++m) {
    tools::MdlMesh inside = def.meshes[m];
    // The vertices again, a little within the surface, facing inwards.
    for (int stream = 0; stream < 2; ++stream) {
      const size_t first = def.meshes[m].streamOffsets[stream];
      const size_t bytes = size_t(def.meshes[m].vertexCount) * def.meshes[m].strides[stream];
      inside.streamOffsets[stream] = static_cast<uint32_t>(lod.vertexData.size());
      lod.vertexData.insert(lod.vertexData.end(), def.lods[0].vertexData.begin() + first,
                            def.lods[0].vertexData.begin() + first + bytes);
    }
    turnInwards(lod.vertexData, inside);
    const std::string name = insideMaterialName(def.materials.at(def.meshes[m].materialIndex));
    auto found = std::find(out.materials.begin(), out.materials.end(), name);
    if (found == out.materials.end()) found = out.materials.insert(out.materials.end(), name);
    inside.materialIndex = static_cast<uint16_t>(found - out.materials.begin());
    // The triangles again, each wound the other way, in submeshes of the
    // same attributes (so that what the variant hides, it hides inside too).
    inside.firstSubmesh = static_cast<uint16_t>(out.submeshes.size());
    for (uint16_t s = 0; s < def.meshes[m].submeshCount; ++s) {
      const tools::MdlSubmesh& sub = def.submeshes[def.meshes[m].firstSubmesh + s];
      tools::MdlSubmesh turned = sub;
      turned.firstIndex = static_cast<uint32_t>(lod.indices.size());
      for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3) {
        const uint16_t* t = &def.lods[0].indices[sub.firstIndex + i];
        lod.indices.insert(lod.indices.end(), {t[0], t[2], t[1]});
      }
      out.submeshes.push_back(turned);
    }
    out.meshes.push_back(inside);
  }
  lod.mainCount = static_cast<uint16_t>(out.meshes.size());
  lod.secondIndex = lod.thirdIndex = lod.mainCount;
  return out;
}

std::vector<uint8_t> keyMaterial(DemoArchive& archive, Rgba8 colour) {
  char name[64];
  std::snprintf(name, sizeof name, "chara/common/texture/-key_%02x%02x%02x_d.tex", colour[0], colour[1], colour[2]);
  if (!archive.has(name))
    addPaintedTexture(archive, name, tex::kFormatA8R8G8B8, 4, [colour](float, float) { return colour; });
  MaterialPlan key;
  key.package = Package::CharacterPlain;
  key.diffuse = name;
  key.highlight = 0;
  return makeMaterial(key);
}

}  // namespace qorin::demo
