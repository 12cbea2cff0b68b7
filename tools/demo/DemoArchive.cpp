/*
 * Claims each game path before writing it, so that a second write of the same path throws before
 * anything reaches the writer. Standard files go in as given; when keyed is set, each material
 * also brings its keyed inside material. A model can be swapped for a replacement, and its first
 * level of detail's triangle count is recorded.
 */
#include "tools/demo/DemoArchive.h"

#include "tools/demo/DemoKeys.h"

namespace qorin::demo {
namespace {
bool isMaterial(const std::string& path) {
  // Matches the ".mtrl" suffix only when something comes before it: "a.mtrl" (6 characters) is a
  // material, while a path of exactly ".mtrl" is not.
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".mtrl") == 0;
}
}  // namespace

void DemoArchive::standard(const std::string& path, const std::vector<uint8_t>& bytes) {
  claim(path);
  writer.addStandard(path, bytes);
  // Beside every material, keyed, the material of its surfaces' insides.
  if (keyed && isMaterial(path)) {
    const std::string inside = insideMaterialName(path);
    // Several materials can share one inside name, and the inside may already have been written;
    // without this check, claim would throw on the second one.
    if (!has(inside)) {
      claim(inside);
      writer.addStandard(inside, keyMaterial(*this, kInsideKey));
    }
  }
}

void DemoArchive::texture(const std::string& path, const std::vector<uint8_t>& bytes) {
  claim(path);
  writer.addTexture(path, bytes);
}

void DemoArchive::model(const std::string& path, const tools::MdlDef& def, bool whole) {
  claim(path);
  auto replaced = replacedModels.find(path);
  const tools::MdlDef& chosen = replaced != replacedModels.end() ? replaced->second : def;
  triangles[path] = chosen.lods[0].indices.size() / 3;
  tools::addModel(writer, path, keyed && whole ? withInsides(chosen) : chosen);
}

}  // namespace qorin::demo
