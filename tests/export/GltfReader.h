/*
 * Parses a .glb back into its JSON and binary chunk, then computes from them the numbers tests
 * compare against: an accessor's floats, a node's local matrix, and every node's world matrix,
 * either at rest or at one key of an animation. fromGlb must come first, because floats reads bin
 * through the JSON's buffer views. local reads its keyed values through floats, and worlds
 * composes local matrices along parent links taken from the nodes' children lists.
 */
#pragma once
// Reads back what the exporter wrote: a .glb's JSON and binary chunk, float
// accessors, and node transforms at an animation's sample.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

namespace qorin::test {

struct GltfFile {
  nlohmann::json json;
  std::vector<uint8_t> bin;

  static GltfFile fromGlb(const std::vector<uint8_t>& glb) {
    GltfFile f;
    // A 32-bit field copied from the bytes at at; a field past the end of the file reads as 0
    // instead of being read out of range.
    auto u32 = [&](size_t at) {
      uint32_t v = 0;
      if (at + 4 <= glb.size()) std::memcpy(&v, glb.data() + at, 4);
      return v;
    };
    // Offset 12 is the first chunk's length, just after the 12-byte header, and that chunk's data
    // starts at 20.
    const uint32_t jsonLength = u32(12);
    // A JSON chunk longer than the file leaves both json and bin empty.
    if (20 + size_t(jsonLength) > glb.size()) return f;
    f.json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    // The binary chunk follows at once, with 4 bytes of length, 4 of type, then data at binAt + 8;
    // a 12-byte JSON chunk puts binAt at 32.
    const size_t binAt = 20 + jsonLength;
    const uint32_t binLength = u32(binAt);
    if (binAt + 8 + binLength <= glb.size())
      f.bin.assign(glb.begin() + binAt + 8, glb.begin() + binAt + 8 + binLength);
    return f;
  }

  // A float accessor's values, tightly packed.
  std::vector<float> floats(int accessor) const {
    const auto& a = json["accessors"][accessor];
    const auto& view = json["bufferViews"][a["bufferView"].get<int>()];
    const size_t at = view.value("byteOffset", 0) + a.value("byteOffset", 0);
    const size_t bytes = view["byteLength"].get<size_t>();
    // Sized by the whole view's byteLength, not by the accessor's count; the values stay zero when
    // the range passes the end of bin.
    std::vector<float> out(bytes / 4);
    if (at + bytes <= bin.size()) std::memcpy(out.data(), bin.data() + at, bytes);
    return out;
  }

  // The local matrix of a node: its own TRS, or the animation's sample k
  // where a channel drives a path.
  glm::mat4 local(int node, const nlohmann::json* animation, size_t k) const {
    const auto& n = json["nodes"][node];
    glm::vec3 t(0), s(1);
    glm::quat r(1, 0, 0, 0);
    if (n.contains("translation")) t = glm::vec3(n["translation"][0], n["translation"][1], n["translation"][2]);
    if (n.contains("scale")) s = glm::vec3(n["scale"][0], n["scale"][1], n["scale"][2]);
    // glTF stores a rotation as x, y, z, w, while glm::quat takes w first, hence the reordering
    // here and for sampled rotations.
    if (n.contains("rotation")) r = glm::quat(n["rotation"][3], n["rotation"][0], n["rotation"][1], n["rotation"][2]);
    if (animation) {
      for (const auto& c : (*animation)["channels"]) {
        if (c["target"]["node"].get<int>() != node) continue;
        const auto& sampler = (*animation)["samplers"][c["sampler"].get<int>()];
        // Key k of the output, with no interpolation: a VEC3 path's k-th value starts at 3k and a
        // rotation's at 4k.
        const std::vector<float> v = floats(sampler["output"].get<int>());
        const std::string path = c["target"]["path"];
        if (path == "translation") t = glm::vec3(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]);
        if (path == "scale") s = glm::vec3(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]);
        if (path == "rotation") r = glm::quat(v[k * 4 + 3], v[k * 4], v[k * 4 + 1], v[k * 4 + 2]);
      }
    }
    // T * R * S, glTF's order: scale first, then rotate, then translate.
    return glm::translate(glm::mat4(1), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1), s);
  }

  // World matrices of every node at sample k of an animation (null: at rest).
  std::vector<glm::mat4> worlds(const nlohmann::json* animation, size_t k) const {
    const size_t count = json["nodes"].size();
    // A node listed as a child by two nodes takes the later one as its parent.
    std::vector<int> parent(count, -1);
    for (size_t n = 0; n < count; ++n)
      for (const auto& c : json["nodes"][n].value("children", nlohmann::json::array())) parent[c.get<int>()] = int(n);
    std::vector<glm::mat4> world(count);
    std::vector<bool> done(count, false);
    // Memoised so that a parent's world is built before its children's and each node's only once,
    // whatever order the nodes are listed in.
    std::function<const glm::mat4&(int)> get = [&](int n) -> const glm::mat4& {
      if (!done[n]) {
        world[n] = parent[n] >= 0 ? get(parent[n]) * local(n, animation, k) : local(n, animation, k);
        done[n] = true;
      }
      return world[n];
    };
    for (size_t n = 0; n < count; ++n) get(int(n));
    return world;
  }
};

}  // namespace qorin::test
