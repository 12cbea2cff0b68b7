/*
 * Checks a .glb file against glTF 2.0 rules and returns a list of problems, each a short sentence.
 * It first splits the container into its JSON and binary chunks, then runs fixed passes over the
 * parsed JSON. The passes share state: accessors() decodes every readable accessor into values_,
 * which the skin, mesh, skinned-node and animation passes read, and nodes() builds parent_ and
 * cycle_, which skins() and scenes() read. An empty result means no check failed.
 */
#include "export/GltfCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/ByteView.h"

namespace qorin::gltf {
namespace {

using nlohmann::json;

// Header and chunk-type words, compared against little-endian u32 reads at offset 0, at offset 16
// and at the second chunk's type slot.
constexpr uint32_t kMagic = 0x46546C67, kJsonChunk = 0x4E4F534A, kBinChunk = 0x004E4942;
// Caps the problem list so a broken file yields at most 50 lines and does not grow without bound.
constexpr size_t kMostProblems = 50;
// Allowed drift from 1 for quaternion lengths, normal and tangent lengths, and per-vertex weight
// sums.
constexpr double kUnitTolerance = 1e-3;

// Numbers per element for an accessor type, with matrices counting every cell (MAT4 is 16). Zero
// marks an unknown type, which accessors() reports and skips.
int componentsOf(const std::string& type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4") return 4;
  if (type == "MAT2") return 4;
  if (type == "MAT3") return 9;
  if (type == "MAT4") return 16;
  return 0;
}

// Bytes per component for the glTF componentType codes; zero marks an unknown code.
int componentBytes(int componentType) {
  switch (componentType) {
    case 5120:
    case 5121: return 1;
    case 5122:
    case 5123: return 2;
    case 5125:
    case 5126: return 4;
    default: return 0;
  }
}

// An accessor's values as numbers, element after element; empty (with a
// problem said) when the accessor cannot be read.
struct Values {
  // Numbers per element and element count; v holds count * components numbers in element order.
  int components = 0;
  size_t count = 0;
  bool floats = false;
  std::vector<double> v;
  // Row-major lookup: with 3 components, element 2 component 1 is v[2 * 3 + 1] = v[7]. No bounds
  // check, so callers keep element < count and c < components.
  double at(size_t element, int c) const { return v[element * size_t(components) + size_t(c)]; }
};

// Holds a reference to the caller's bytes, so the vector must outlive the Checker; a Checker is
// meant for one run().
class Checker {
 public:
  Checker(const std::vector<uint8_t>& glb) : glb_(glb) {}

  // Pass order matters: accessors() must fill values_ before any pass that reads accessor data,
  // and nodes() must fill parent_ before skins() and scenes().
  std::vector<std::string> run() {
    if (!container()) return problems_;
    // A json exception from any pass, for example get<size_t>() on a value that is not a number,
    // ends every later pass too; the problems gathered so far are still returned.
    try {
      bufferViews();
      accessors();
      nodes();
      skins();
      meshes();
      skinnedNodes();
      animations();
      scenes();
      imagesAndMaterials();
    } catch (const json::exception& e) {
      problem("the JSON is not shaped as glTF: " + std::string(e.what()));
    }
    return problems_;
  }

 private:
  // Past the cap, later problems are dropped silently while the checks carry on.
  void problem(const std::string& text) {
    if (problems_.size() < kMostProblems) problems_.push_back(text);
  }
  // Joins the parts after an "array[index]: " prefix with a fold expression, so each part must be
  // something std::string's += accepts.
  template <class... Parts>
  void problemAt(const char* array, size_t index, const Parts&... parts) {
    std::string text = std::string(array) + "[" + std::to_string(index) + "]: ";
    ((text += parts), ...);
    problem(text);
  }

  // A missing or non-array member reads as a shared empty array, so callers can take size() and
  // loop without checking first.
  const json& list(const char* name) const {
    static const json empty = json::array();
    auto it = doc_.find(name);
    return it != doc_.end() && it->is_array() ? *it : empty;
  }
  // Whether `value` is an index into the array `name`.
  bool indexInto(const json& value, const char* name) const {
    // Only unsigned JSON integers count; negative, fractional or string indices fail.
    return value.is_number_unsigned() && value.get<uint64_t>() < list(name).size();
  }

  // Reads the 12-byte header and the first 8-byte chunk header, needing 20 bytes in all. Returning
  // false stops run() before any JSON pass, and it does so only when the JSON cannot be reached or
  // parsed.
  bool container() {
    const ByteView bytes(glb_.data(), glb_.size());
    if (!bytes.has(0, 20) || bytes.u32(0) != kMagic) {
      problem("not a .glb (no glTF header)");
      return false;
    }
    if (bytes.u32(4) != 2) problem("version " + std::to_string(bytes.u32(4)) + ", not 2");
    // The header's total length must equal the file size exactly.
    if (bytes.u32(8) != glb_.size()) problem("the header's length is not the file's");
    const uint32_t jsonLength = bytes.u32(12);
    if (bytes.u32(16) != kJsonChunk || !bytes.has(20, jsonLength)) {
      problem("the first chunk is not the JSON or runs past the file");
      return false;
    }
    if (jsonLength % 4) problem("the JSON chunk is not padded to 4 bytes");
    // The binary chunk is optional. When it is malformed, bin_ stays empty and bufferLength_ ends
    // at 0, so each non-empty buffer view then reports running past the buffer.
    size_t end = 20 + size_t(jsonLength);
    if (end < glb_.size()) {
      const uint32_t binLength = bytes.u32(end);
      if (bytes.u32(end + 4) != kBinChunk || !bytes.has(end + 8, binLength)) {
        problem("the second chunk is not the binary one or runs past the file");
      } else {
        bin_ = ByteView(glb_.data() + end + 8, binLength);
        end += 8 + size_t(binLength);
      }
    }
    // Anything left over is reported, whether it is an unreadable second chunk or a third chunk.
    if (end != glb_.size()) problem("bytes after the last chunk");
    // Parsing without exceptions gives a discarded value on bad JSON, which the next line tests,
    // instead of throwing.
    doc_ = json::parse(glb_.begin() + 20, glb_.begin() + 20 + jsonLength, nullptr, false);
    if (doc_.is_discarded() || !doc_.is_object()) {
      problem("the JSON chunk does not parse");
      return false;
    }
    if (doc_.value("asset", json::object()).value("version", "") != "2.0") problem("asset.version is not \"2.0\"");
    const json& buffers = list("buffers");
    if (buffers.size() > 1) problem("more than one buffer");
    if (!buffers.empty()) {
      const json& b = buffers[0];
      if (b.contains("uri")) problem("buffers[0] names a file in a .glb");
      const uint64_t length = b.value("byteLength", uint64_t(0));
      if (length > bin_.size()) problem("buffers[0] is longer than the binary chunk");
      // Clamped to the binary chunk, so every later read through bin_ stays inside the bytes that
      // exist.
      bufferLength_ = std::min<uint64_t>(length, bin_.size());
    }
    return true;
  }

  // The buffer index defaults to 1, so a view that leaves out "buffer" is reported as not of
  // buffer 0. Example: offset 16 with length 32 needs bufferLength_ of at least 48.
  void bufferViews() {
    const json& views = list("bufferViews");
    for (size_t i = 0; i < views.size(); ++i) {
      const json& v = views[i];
      const uint64_t offset = v.value("byteOffset", uint64_t(0)), length = v.value("byteLength", uint64_t(0));
      if (v.value("buffer", uint64_t(1)) != 0) problemAt("bufferViews", i, "not of buffer 0");
      if (length == 0) problemAt("bufferViews", i, "empty");
      if (offset + length > bufferLength_) problemAt("bufferViews", i, "runs past the buffer");
      if (v.contains("target") && v["target"] != 34962 && v["target"] != 34963) problemAt("bufferViews", i, "unknown target");
    }
  }

  // Reads accessor i (checked first by accessors()).
  const Values& values(size_t i) {
    // One shared empty Values stands in for every accessor that could not be read.
    static const Values none;
    auto found = values_.find(i);
    return found != values_.end() ? found->second : none;
  }

  // Decodes each accessor into values_. An accessor gets an entry only when its type, view and
  // byte range check out, so a values_ entry is what the later passes mean by readable.
  void accessors() {
    const json& all = list("accessors");
    const json& views = list("bufferViews");
    for (size_t i = 0; i < all.size(); ++i) {
      const json& a = all[i];
      const int components = componentsOf(a.value("type", ""));
      const int componentType = a.value("componentType", 0), size = componentBytes(componentType);
      const uint64_t count = a.value("count", uint64_t(0));
      // No values_ entry is made, so later passes see this accessor as unreadable.
      if (!components || !size) {
        problemAt("accessors", i, "unknown type or component type");
        continue;
      }
      if (count == 0) problemAt("accessors", i, "count 0");
      if (!indexInto(a.value("bufferView", json()), "bufferViews")) {
        problemAt("accessors", i, "no buffer view");
        continue;
      }
      const json& view = views[a["bufferView"].get<size_t>()];
      const uint64_t element = uint64_t(components) * uint64_t(size);
      // A view without byteStride is tightly packed: a float VEC3 gets stride 12.
      const uint64_t stride = view.value("byteStride", element);
      const uint64_t offset = a.value("byteOffset", uint64_t(0));
      const uint64_t viewLength = view.value("byteLength", uint64_t(0));
      if (offset % uint64_t(size)) problemAt("accessors", i, "byteOffset not a multiple of the component size");
      // The last element must end inside the view. Example: count 3, stride 12, element 12 and
      // offset 0 need 0 + 2 * 12 + 12 = 36 bytes of view.
      if (count && offset + (count - 1) * stride + element > viewLength) {
        problemAt("accessors", i, "count ", std::to_string(count), " runs past its buffer view");
        continue;
      }
      const uint64_t start = view.value("byteOffset", uint64_t(0)) + offset;
      // The bytes would lie past the buffer; bufferViews() has already said so for the view, so
      // the accessor is just left unreadable.
      if (start + (count ? (count - 1) * stride + element : 0) > bufferLength_) continue;  // said for the view
      Values& out = values_[i];
      out.components = components;
      out.count = size_t(count);
      out.floats = componentType == 5126;
      out.v.resize(size_t(count) * size_t(components));
      for (uint64_t e = 0; e < count; ++e)
        for (int c = 0; c < components; ++c) {
          // Byte address of component c of element e, measured from the start of the binary chunk.
          const size_t at = size_t(start + e * stride + uint64_t(c) * uint64_t(size));
          double value = 0;
          switch (componentType) {
            case 5126: value = bin_.f32(at); break;
            case 5125: value = bin_.u32(at); break;
            case 5123: value = bin_.u16(at); break;
            case 5122: value = int16_t(bin_.u16(at)); break;
            case 5121: value = bin_.u8(at); break;
            // Only 5120 is left here, since unknown codes were turned away above; it is read as a
            // signed byte.
            default: value = int8_t(bin_.u8(at)); break;
          }
          out.v[size_t(e) * size_t(components) + size_t(c)] = value;
        }
      // Only float accessors can hold NaN or infinity, and one problem is said per accessor.
      if (out.floats)
        for (double x : out.v)
          if (!std::isfinite(x)) {
            problemAt("accessors", i, "a value that is not finite");
            break;
          }
      // Bounds are checked only on accessors that were decoded.
      bounds(i, a, out);
    }
  }

  // min and max, where given, are the values' exact bounds.
  void bounds(size_t i, const json& a, const Values& values) {
    // min and max are optional, but when either is present both must have one number per
    // component.
    if (!a.contains("min") && !a.contains("max")) return;
    const json& low = a.value("min", json()), high = a.value("max", json());
    if (!low.is_array() || !high.is_array() || low.size() != size_t(values.components) ||
        high.size() != size_t(values.components)) {
      problemAt("accessors", i, "min and max not one number per component");
      return;
    }
    for (int c = 0; c < values.components; ++c) {
      if (!low[c].is_number() || !high[c].is_number()) {
        problemAt("accessors", i, "min or max not a number");
        return;
      }
      double lo = INFINITY, hi = -INFINITY;
      for (size_t e = 0; e < values.count; ++e) {
        lo = std::min(lo, values.at(e, c));
        hi = std::max(hi, values.at(e, c));
      }
      // Float accessors are compared after rounding both sides to float, so a bound written as a
      // double from a float value still matches.
      const auto same = [&](double declared, double actual) {
        return values.floats ? float(declared) == float(actual) : declared == actual;
      };
      // With count 0 there are no values, so any declared bounds are accepted.
      if (values.count && (!same(low[c].get<double>(), lo) || !same(high[c].get<double>(), hi)))
        problemAt("accessors", i, "min or max of component ", std::to_string(c), " is not the values' bound");
    }
  }

  // Tests values_ with count() before indexing it, so no empty entry is created for an unreadable
  // accessor.
  bool accessorIs(size_t i, const char* type, bool floats) {
    return values_.count(i) && list("accessors")[i].value("type", "") == type && values_[i].floats == floats;
  }

  void nodes() {
    const json& all = list("nodes");
    // -1 marks a node with no parent; children lists fill in the rest.
    parent_.assign(all.size(), -1);
    for (size_t n = 0; n < all.size(); ++n) {
      const json& node = all[n];
      if (node.contains("mesh") && !indexInto(node["mesh"], "meshes")) problemAt("nodes", n, "no such mesh");
      if (node.contains("skin") && !indexInto(node["skin"], "skins")) problemAt("nodes", n, "no such skin");
      if (node.contains("rotation")) {
        const json& q = node["rotation"];
        double length = 0;
        bool numbers = q.is_array() && q.size() == 4;
        for (size_t c = 0; numbers && c < 4; ++c) {
          numbers = q[c].is_number();
          if (numbers) length += q[c].get<double>() * q[c].get<double>();
        }
        // The quaternion must have four numbers with length within the tolerance of 1, so (0, 0,
        // 0, 1.0005) passes.
        if (!numbers || std::fabs(std::sqrt(length) - 1.0) > kUnitTolerance) problemAt("nodes", n, "rotation not a unit quaternion");
      }
      for (const char* trs : {"translation", "scale"})
        if (node.contains(trs)) {
          const json& t = node[trs];
          bool numbers = t.is_array() && t.size() == 3;
          for (size_t c = 0; numbers && c < 3; ++c) numbers = t[c].is_number() && std::isfinite(t[c].get<double>());
          if (!numbers) problemAt("nodes", n, trs, " not three finite numbers");
        }
      for (const json& child : node.value("children", json::array())) {
        // A child pointing at itself or out of range is skipped, so it never enters parent_.
        if (!indexInto(child, "nodes") || child.get<size_t>() == n) {
          problemAt("nodes", n, "a child that is no other node");
          continue;
        }
        // A second parent is reported and then overwrites the first, so parent_ keeps the last
        // parent seen.
        int& p = parent_[child.get<size_t>()];
        if (p >= 0) problemAt("nodes", child.get<size_t>(), "a child of two nodes");
        p = int(n);
      }
    }
    // On a chain without a cycle the walk from any node takes at most size - 1 steps, so more than
    // size steps proves a cycle. Only the first cycle found is reported.
    for (size_t n = 0; n < all.size(); ++n) {
      size_t steps = 0;
      for (int at = parent_[n]; at >= 0 && steps <= all.size(); at = parent_[size_t(at)]) ++steps;
      if (steps > all.size()) {
        problemAt("nodes", n, "its parents run in a cycle");
        cycle_ = true;
        break;
      }
    }
    // Readers find bones by name (Blender renames the second of a name).
    std::map<std::string, size_t> named;
    // try_emplace keeps the first node of each name, so every later node with that name is
    // reported against it.
    for (size_t n = 0; n < all.size(); ++n) {
      if (!all[n].contains("name") || !all[n]["name"].is_string()) continue;
      auto [it, added] = named.try_emplace(all[n]["name"].get<std::string>(), n);
      if (!added) problemAt("nodes", n, "the name of nodes[", std::to_string(it->second), "]");
    }
  }

  // The nodes from a node up to its tree's root, the node first.
  std::vector<size_t> pathToRoot(size_t n) const {
    // The path is capped at size + 1 entries so a cycle cannot loop forever; skins() calls this
    // only when nodes() found no cycle.
    std::vector<size_t> path{n};
    for (int at = parent_[n]; at >= 0 && path.size() <= parent_.size(); at = parent_[size_t(at)]) path.push_back(size_t(at));
    return path;
  }

  // Checks each skin's joint list, the tree its joints share and its inverse bind matrices, using
  // parent_ and values_.
  void skins() {
    const json& all = list("skins");
    for (size_t s = 0; s < all.size(); ++s) {
      const json& skin = all[s];
      const json& joints = skin.value("joints", json::array());
      if (joints.empty()) problemAt("skins", s, "no joints");
      // Ordered set of joint indices, used to find repeats and later walked in ascending order.
      std::set<uint64_t> seen;
      for (const json& j : joints) {
        if (!indexInto(j, "nodes")) problemAt("skins", s, "a joint that is no node");
        else if (!seen.insert(j.get<uint64_t>()).second) problemAt("skins", s, "a joint named twice");
      }
      // One tree holds every joint (and the skeleton root, when named): the
      // nodes above the first joint that are above every other one too.
      if (!cycle_ && !seen.empty() && seen.size() == joints.size()) {
        // Starts from the first joint's path, node included, and keeps only nodes on every other
        // joint's path. Example: joints J1 and J2 under R give [J1, R] intersected with [J2, R],
        // leaving [R].
        std::vector<size_t> common = pathToRoot(*seen.begin());
        // The skeleton root is added after the first path is taken, so it must share an ancestor
        // with the joints as well.
        if (skin.contains("skeleton") && indexInto(skin["skeleton"], "nodes")) seen.insert(skin["skeleton"].get<uint64_t>());
        for (uint64_t j : seen) {
          const std::vector<size_t> path = pathToRoot(size_t(j));
          const std::set<size_t> above(path.begin(), path.end());
          common.erase(std::remove_if(common.begin(), common.end(), [&](size_t n) { return !above.count(n); }),
                       common.end());
        }
        if (common.empty()) problemAt("skins", s, "joints without a common root");
      }
      if (skin.contains("inverseBindMatrices")) {
        const json& ibm = skin["inverseBindMatrices"];
        // Needs a float MAT4 accessor with exactly one matrix for each joint.
        if (!indexInto(ibm, "accessors") || !accessorIs(ibm.get<size_t>(), "MAT4", true))
          problemAt("skins", s, "inverse bind matrices not a float MAT4 accessor");
        else if (values_[ibm.get<size_t>()].count != joints.size())
          problemAt("skins", s, "not one inverse bind matrix a joint");
      }
    }
  }

  // Every mesh needs at least one primitive, and each primitive is checked by primitive().
  void meshes() {
    const json& all = list("meshes");
    for (size_t m = 0; m < all.size(); ++m) {
      const json& primitives = all[m].value("primitives", json::array());
      if (primitives.empty()) problemAt("meshes", m, "no primitives");
      for (size_t p = 0; p < primitives.size(); ++p) primitive(m, p, primitives[p]);
    }
  }

  // Checks a primitive's attributes, its material and its indices; it returns early at the first
  // attribute or index accessor that cannot be read.
  void primitive(size_t m, size_t p, const json& prim) {
    const std::string where = "primitive " + std::to_string(p) + ": ";
    const json& attributes = prim.value("attributes", json::object());
    if (!attributes.contains("POSITION")) {
      problemAt("meshes", m, where, "no POSITION");
      return;
    }
    size_t vertices = 0;
    bool first = true;
    // Every attribute must be readable and have the same count; vertices takes the count of the
    // first attribute visited.
    for (const auto& [name, index] : attributes.items()) {
      if (!indexInto(index, "accessors") || !values_.count(index.get<size_t>())) {
        problemAt("meshes", m, where, name, " is no readable accessor");
        return;
      }
      const size_t count = values_[index.get<size_t>()].count;
      if (!first && count != vertices) problemAt("meshes", m, where, name, " has another count than the rest");
      vertices = first ? count : vertices;
      first = false;
      // A view without a target passes, because the default is the vertex-buffer value.
      const json& view = list("bufferViews")[list("accessors")[index.get<size_t>()]["bufferView"].get<size_t>()];
      if (view.value("target", 34962) != 34962) problemAt("meshes", m, where, name, " in an index buffer view");
    }
    // Safe to read as an index here: the loop above returned if POSITION was not a readable
    // accessor.
    const size_t position = attributes["POSITION"].get<size_t>();
    if (!accessorIs(position, "VEC3", true) || !list("accessors")[position].contains("min"))
      problemAt("meshes", m, where, "POSITION not float VEC3 with bounds");
    unitVectors(m, where, attributes, "NORMAL", "VEC3");
    unitVectors(m, where, attributes, "TANGENT", "VEC4");
    // Each vertex's four weights must be non-negative and add up to 1 within the tolerance; only
    // the first bad vertex is reported.
    if (attributes.contains("WEIGHTS_0")) {
      const size_t w = attributes["WEIGHTS_0"].get<size_t>();
      if (!accessorIs(w, "VEC4", true)) {
        problemAt("meshes", m, where, "WEIGHTS_0 not float VEC4");
      } else {
        const Values& weights = values_[w];
        for (size_t e = 0; e < weights.count; ++e) {
          double sum = 0;
          bool negative = false;
          for (int c = 0; c < 4; ++c) {
            sum += weights.at(e, c);
            negative = negative || weights.at(e, c) < 0;
          }
          if (negative || std::fabs(sum - 1.0) > kUnitTolerance) {
            problemAt("meshes", m, where, "the weights of vertex ", std::to_string(e), " do not add up to 1");
            break;
          }
        }
      }
    }
    // Flags a primitive that has only one of the pair.
    if (attributes.contains("JOINTS_0") != attributes.contains("WEIGHTS_0"))
      problemAt("meshes", m, where, "JOINTS_0 without WEIGHTS_0 or the other way");
    if (prim.contains("material") && !indexInto(prim["material"], "materials")) problemAt("meshes", m, where, "no such material");
    // A primitive without indices draws its vertices in order, so nothing more is checked.
    if (!prim.contains("indices")) return;
    const json& indices = prim["indices"];
    if (!indexInto(indices, "accessors") || !values_.count(indices.get<size_t>())) {
      problemAt("meshes", m, where, "indices are no readable accessor");
      return;
    }
    const json& a = list("accessors")[indices.get<size_t>()];
    const int type = a.value("componentType", 0);
    // Indices must be unsigned byte, short or int scalars.
    if (a.value("type", "") != "SCALAR" || (type != 5121 && type != 5123 && type != 5125))
      problemAt("meshes", m, where, "indices not unsigned scalars");
    const json& view = list("bufferViews")[a["bufferView"].get<size_t>()];
    if (view.value("target", 34963) != 34963) problemAt("meshes", m, where, "indices in a vertex buffer view");
    const Values& v = values_[indices.get<size_t>()];
    // Mode defaults to 4, triangles, where the index count must be a multiple of 3.
    if (prim.value("mode", 4) == 4 && v.count % 3) problemAt("meshes", m, where, "indices not whole triangles");
    // Every index must name an existing vertex, using the attribute count found above; only the
    // first bad index is reported.
    for (double index : v.v)
      if (index >= double(vertices)) {
        problemAt("meshes", m, where, "index ", std::to_string(uint64_t(index)), " past the ", std::to_string(vertices),
                  " vertices");
        break;
      }
  }

  // The xyz part must have unit length within the tolerance. A four-component tangent also needs
  // its w to be exactly 1 or -1, and only the first bad vertex is reported.
  void unitVectors(size_t m, const std::string& where, const json& attributes, const char* name, const char* type) {
    if (!attributes.contains(name)) return;
    const size_t a = attributes[name].get<size_t>();
    if (!accessorIs(a, type, true)) {
      problemAt("meshes", m, where, name, " not float ", type);
      return;
    }
    const Values& v = values_[a];
    for (size_t e = 0; e < v.count; ++e) {
      const double length = std::sqrt(v.at(e, 0) * v.at(e, 0) + v.at(e, 1) * v.at(e, 1) + v.at(e, 2) * v.at(e, 2));
      const bool sign = v.components < 4 || std::fabs(v.at(e, 3)) == 1.0;
      if (std::fabs(length - 1.0) > kUnitTolerance || !sign) {
        problemAt("meshes", m, where, name, " of vertex ", std::to_string(e), " not of unit length");
        return;
      }
    }
  }

  // Every vertex of a skinned node's mesh names joints of the node's skin, and
  // a joint at most once with weight.
  void skinnedNodes() {
    // For every node with a mesh, checks JOINTS_0 values against that node's skin's joint count.
    const json& nodes = list("nodes");
    for (size_t n = 0; n < nodes.size(); ++n) {
      const json& node = nodes[n];
      if (!node.contains("mesh") || !indexInto(node["mesh"], "meshes")) continue;
      const json& mesh = list("meshes")[node["mesh"].get<size_t>()];
      size_t joints = 0;
      const bool skinned = node.contains("skin") && indexInto(node["skin"], "skins");
      // joints stays 0 for an unskinned node, although such a node is reported before it is used.
      if (skinned) joints = list("skins")[node["skin"].get<size_t>()].value("joints", json::array()).size();
      for (const json& prim : mesh.value("primitives", json::array())) {
        const json& attributes = prim.value("attributes", json::object());
        if (!attributes.contains("JOINTS_0")) continue;
        if (!skinned) {
          problemAt("nodes", n, "a skinned mesh without a skin");
          break;
        }
        const size_t j = attributes["JOINTS_0"].get<size_t>();
        const size_t w = attributes.value("WEIGHTS_0", json(j)).get<size_t>();
        // Unreadable or mismatched joint and weight accessors are skipped, since primitive()
        // reports them.
        if (!values_.count(j) || values_[j].components != 4 || !values_.count(w) || values_[w].components != 4 ||
            values_[w].count != values_[j].count)
          continue;  // said for the mesh
        const Values& jv = values_[j];
        const Values& wv = values_[w];
        for (size_t e = 0; e < jv.count; ++e) {
          bool bad = false;
          for (int c = 0; c < 4 && !bad; ++c) {
            // An index at or past the skin's joint count fails. A repeated index fails only when
            // both slots carry positive weight, so joints (3, 0, 0, 0) with weights (1, 0, 0, 0)
            // pass.
            bad = jv.at(e, c) >= double(joints);
            for (int d = 0; d < c && !bad; ++d)
              bad = jv.at(e, c) == jv.at(e, d) && wv.at(e, c) > 0 && wv.at(e, d) > 0;
          }
          if (bad) {
            problemAt("nodes", n, "vertex ", std::to_string(e), " names a joint past the skin's ", std::to_string(joints),
                      " or one joint twice");
            break;
          }
        }
      }
    }
  }

  // Checks each animation's channels: their targets, samplers, key times, output counts and
  // rotation lengths.
  void animations() {
    const json& all = list("animations");
    for (size_t a = 0; a < all.size(); ++a) {
      const json& animation = all[a];
      const json& samplers = animation.value("samplers", json::array());
      const json& channels = animation.value("channels", json::array());
      if (channels.empty()) problemAt("animations", a, "no channels");
      // Node and path pairs already animated, so that two channels driving the same property are
      // caught.
      std::set<std::pair<uint64_t, std::string>> targets;
      for (size_t c = 0; c < channels.size(); ++c) {
        const json& channel = channels[c];
        const json& target = channel.value("target", json::object());
        const std::string path = target.value("path", "");
        const std::string where = "channel " + std::to_string(c) + ": ";
        if (!target.contains("node") || !indexInto(target["node"], "nodes")) {
          problemAt("animations", a, where, "no such node");
          continue;
        }
        if (!targets.insert({target["node"].get<uint64_t>(), path}).second)
          problemAt("animations", a, where, "a second channel for one node's ", path);
        const json& s = channel.value("sampler", json());
        if (!s.is_number_unsigned() || s.get<size_t>() >= samplers.size()) {
          problemAt("animations", a, where, "no such sampler");
          continue;
        }
        const json& sampler = samplers[s.get<size_t>()];
        // Only rotation, translation and scale paths are accepted; any other path is reported and
        // skipped.
        const char* type = path == "rotation" ? "VEC4" : path == "translation" || path == "scale" ? "VEC3" : nullptr;
        if (!type) {
          problemAt("animations", a, where, "path \"", path, "\"");
          continue;
        }
        const json& input = sampler.value("input", json()), &output = sampler.value("output", json());
        // Input times must be float scalars with a min, which bounds() has already checked against
        // the values.
        if (!indexInto(input, "accessors") || !accessorIs(input.get<size_t>(), "SCALAR", true) ||
            !list("accessors")[input.get<size_t>()].contains("min")) {
          problemAt("animations", a, where, "input not float scalars with bounds");
          continue;
        }
        if (!indexInto(output, "accessors") || !accessorIs(output.get<size_t>(), type, true)) {
          problemAt("animations", a, where, "output not float ", type);
          continue;
        }
        const Values& times = values_[input.get<size_t>()];
        const Values& outputs = values_[output.get<size_t>()];
        for (size_t k = 0; k < times.count; ++k)
          if (times.v[k] < 0 || (k > 0 && !(times.v[k] > times.v[k - 1]))) {
            problemAt("animations", a, where, "times not rising from 0 or more");
            break;
          }
        // Cubic-spline samplers store three outputs per key time, so 10 times need 30 outputs;
        // other samplers need one output per time.
        const size_t perTime = sampler.value("interpolation", "LINEAR") == "CUBICSPLINE" ? 3 : 1;
        if (outputs.count != times.count * perTime) problemAt("animations", a, where, "not one output a time");
        if (path == "rotation")
          for (size_t e = 0; e < outputs.count; ++e) {
            double length = 0;
            for (int q = 0; q < 4; ++q) length += outputs.at(e, q) * outputs.at(e, q);
            if (std::fabs(std::sqrt(length) - 1.0) > kUnitTolerance) {
              problemAt("animations", a, where, "rotation ", std::to_string(e), " not a unit quaternion");
              break;
            }
          }
      }
    }
  }

  // Uses parent_ from nodes(): a scene's listed nodes must exist and have no parent.
  void scenes() {
    const json& all = list("scenes");
    if (doc_.contains("scene") && !indexInto(doc_["scene"], "scenes")) problem("scene: no such scene");
    for (size_t s = 0; s < all.size(); ++s)
      for (const json& n : all[s].value("nodes", json::array()))
        if (!indexInto(n, "nodes")) problemAt("scenes", s, "a node that does not exist");
        else if (parent_[n.get<size_t>()] >= 0) problemAt("scenes", s, "a root node that has a parent");
  }

  // Images must be embedded through a buffer view with a PNG or JPEG mime type; textures and
  // materials must point at entries that exist.
  void imagesAndMaterials() {
    const json& images = list("images");
    for (size_t i = 0; i < images.size(); ++i) {
      if (!indexInto(images[i].value("bufferView", json()), "bufferViews")) problemAt("images", i, "no buffer view");
      if (images[i].value("mimeType", "") != "image/png" && images[i].value("mimeType", "") != "image/jpeg")
        problemAt("images", i, "no image mime type");
    }
    const json& textures = list("textures");
    for (size_t t = 0; t < textures.size(); ++t) {
      if (!indexInto(textures[t].value("source", json()), "images")) problemAt("textures", t, "no such image");
      if (textures[t].contains("sampler") && !indexInto(textures[t]["sampler"], "samplers"))
        problemAt("textures", t, "no such sampler");
    }
    const json& materials = list("materials");
    for (size_t m = 0; m < materials.size(); ++m) {
      // A missing baseColorTexture reads as null and is accepted; one that is present must give a
      // valid texture index.
      const json& base = materials[m].value("pbrMetallicRoughness", json::object()).value("baseColorTexture", json());
      if (!base.is_null() && !indexInto(base.value("index", json()), "textures")) problemAt("materials", m, "no such colour texture");
      const json& normal = materials[m].value("normalTexture", json());
      if (!normal.is_null() && !indexInto(normal.value("index", json()), "textures")) problemAt("materials", m, "no such normal texture");
    }
  }

  const std::vector<uint8_t>& glb_;
  // View of the binary chunk inside glb_; it stays empty when there is no readable binary chunk.
  ByteView bin_;
  // Usable buffer length, the smaller of buffers[0].byteLength and the binary chunk; 0 when there
  // is no buffer.
  uint64_t bufferLength_ = 0;
  json doc_;
  // Decoded accessors keyed by accessor index; an accessor that is missing here could not be read.
  std::map<size_t, Values> values_;
  // Parent index for each node, or -1; filled by nodes().
  std::vector<int> parent_;
  // Set when nodes() finds a parent cycle, so that skins() skips the tree walk.
  bool cycle_ = false;
  std::vector<std::string> problems_;
};

}  // namespace

// A fresh Checker on each call; the result is empty when every check passed and holds at most 50
// entries.
std::vector<std::string> checkGlb(const std::vector<uint8_t>& glb) { return Checker(glb).run(); }

}  // namespace qorin::gltf
