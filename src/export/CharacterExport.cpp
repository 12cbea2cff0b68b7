#include "export/CharacterExport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "anim/AnimationPose.h"
#include "export/BakedPicture.h"
#include "export/MeshVertices.h"
#include "export/QuickPng.h"
#include "export/TangentSpace.h"
#include "export/TextureImage.h"
#include "archive/GameArchive.h"
#include "platform/math/UnitByte.h"
#include "resource/HalfFloat.h"
#include "platform/math/D3DXMath.h"
#include "render/RenderDevice.h"
#include "render/TextureSpaceBake.h"

namespace qorin::exporter {
namespace {

using gltf::Json;

constexpr int kRootNode = 0;
constexpr int kLastDrawnSlot = 12;  // slots 13 and 14 are never drawn
constexpr const char* kFaceAttachBone = "j_kao";
// The sampler a material's colour map feeds (its normal map's is the
// material's own kSamplerNormalId).
constexpr uint32_t kSamplerDiffuseId = 0x115306BE;

// A unit quaternion; no rotation for one that has no direction or is not made
// of finite numbers (a glTF file holds neither).
Json quaternion(const Vector4& q) {
  const double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  if (!(length > 0.0) || !std::isfinite(length)) return Json::array({0.0f, 0.0f, 0.0f, 1.0f});
  return Json::array({float(q.x / length), float(q.y / length), float(q.z / length), float(q.w / length)});
}

float finiteOr(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }

// A translation (0 where not finite) or a scale (1 where not finite).
std::array<float, 3> finiteVector(const Vector4& v, float otherwise) {
  return {finiteOr(v.x, otherwise), finiteOr(v.y, otherwise), finiteOr(v.z, otherwise)};
}

// A matrix of ours (row vectors, translation in the last row) stored row
// after row is the column-major glTF matrix of the same transform.
void appendMatrix(std::vector<float>& out, Matrix m) {
  // Bind matrices are affine; rounding must not make them look otherwise.
  m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
  m.m[3][3] = 1.0f;
  for (auto& row : m.m) out.insert(out.end(), row, row + 4);
}

// Node names as they go into the file, each once.
class NodeNames {
 public:
  // The name itself, or prefixed with the role when it is taken, or numbered
  // when that is taken too.
  std::string unique(const std::string& name, const char* role = nullptr) {
    if (names_.insert(name).second) return name;
    const std::string prefixed = role ? std::string(role) + ":" + name : name;
    if (names_.insert(prefixed).second) return prefixed;
    for (int n = 2;; ++n)
      if (std::string numbered = prefixed + "#" + std::to_string(n); names_.insert(numbered).second) return numbered;
  }

 private:
  std::set<std::string> names_;
};

// The bone nodes of every skeleton, which are also the joints of every skin:
// one armature for the whole character.
struct SkeletonNodes {
  // node index of each bone, by role
  std::array<std::vector<int>, kSkeletonRoleCount> bone;
  // The skin's joint list and, for each joint, the inverse bind matrix of the
  // pose the viewer shows at rest (a slot's own may differ: SkinBuilder).
  std::vector<int> joints;
  std::vector<Matrix> restInverseBinds;
  std::map<int, int> jointOfNode;
  // The joint for vertices bound to a bone their skeleton lacks, which the
  // viewer leaves where the model puts them; made when first needed.
  int unboundJoint = -1;
  NodeNames names;

  int jointOf(int node) const {
    auto found = jointOfNode.find(node);
    return found != jointOfNode.end() ? found->second : -1;
  }
};

Matrix inverseOr(const Matrix& m, const Matrix& otherwise) {
  Matrix inverse;
  if (!matrixInverse(inverse, nullptr, m)) return otherwise;
  for (const auto& row : inverse.m)
    for (float x : row)
      if (!std::isfinite(x)) return otherwise;
  return inverse;
}

Json boneExtras(CQorinCharactor& character, int role, size_t bone) {
  return {{"skeleton", character.skeletonPath(role)}, {"role", skeletonRoleName(role)}, {"bone", bone}};
}

// Every skeleton as the viewer attaches it. The base hangs from the root.
// The face's and hair's own "j_kao" is the base's "j_kao" (the viewer sets it
// to the base's every frame): one node, whose extras name the bones it
// stands for under "also", with their bones below it. Skeletons and bones the
// viewer keeps in their reference pose (headgear, top, and a face or hair
// that cannot attach) stay still under the root in a node named by their
// role, their names prefixed by it ("met:j_kao").
SkeletonNodes addSkeletonNodes(CQorinCharactor& character, gltf::Document& document) {
  SkeletonNodes nodes;
  Json& list = document.json()["nodes"];
  list = Json::array();
  std::vector<int> parents;
  NodeNames& names = nodes.names;
  auto addNode = [&](Json node, int parent) {
    node["name"] = names.unique(node["name"].get<std::string>());
    list.push_back(std::move(node));
    parents.push_back(parent);
    return int(list.size()) - 1;
  };
  addNode({{"name", "character"}}, -1);
  auto setTransform = [](Json& node, const BoneTransform& t) {
    node["translation"] = finiteVector(t.translation, 0.0f);
    node["rotation"] = quaternion(t.rotation);
    node["scale"] = finiteVector(t.scale, 1.0f);
  };

  const CQorinSkeleton* base = character.skeleton(kRoleBase);
  const int32_t baseHead = base ? base->findBone(kFaceAttachBone) : -1;
  for (int role = 0; role < kSkeletonRoleCount; ++role) {
    const CQorinSkeleton* skeleton = character.skeleton(role);
    if (!skeleton || !skeleton->skeleton) continue;
    const hkaSkeleton& bones = *skeleton->skeleton;
    const size_t count = bones.referencePose.size();
    // The game lists parents before children, and the pose composes bones
    // in that order; a parent listed later (a damaged file) would let the
    // node tree run in a cycle: such a bone hangs as a root does.
    auto parentOf = [&](size_t b) -> int32_t {
      const int32_t p = b < bones.parentIndices.size() ? bones.parentIndices[b] : -1;
      return p >= 0 && size_t(p) < b ? p : -1;
    };
    auto nameOf = [&](size_t b) { return b < bones.bones.size() ? bones.bones[b].name : "bone" + std::to_string(b); };
    // Which bones follow the body's head: the attaching "j_kao" and those
    // below it.
    const int32_t head = (role == kRoleFace || role == kRoleHair) && baseHead >= 0 && !nodes.bone[kRoleBase].empty()
                             ? skeleton->findBone(kFaceAttachBone)
                             : -1;
    std::vector<bool> follows(count, false);
    if (role == kRoleBase) follows.assign(count, true);
    for (size_t b = 0; b < count && head >= 0; ++b) {
      size_t steps = 0;
      for (int32_t at = int32_t(b); at >= 0 && steps <= count; at = parentOf(size_t(at)), ++steps)
        if (at == head) {
          follows[b] = true;
          break;
        }
    }
    int group = -1;
    if (std::find(follows.begin(), follows.end(), false) != follows.end())
      group = addNode({{"name", skeletonRoleName(role)}, {"extras", {{"skeleton", character.skeletonPath(role)},
                                                                      {"role", skeletonRoleName(role)}}}},
                      kRootNode);
    // Node indices first: a parent may come after its child.
    std::vector<int>& bone = nodes.bone[role];
    bone.assign(count, -1);
    int next = int(list.size());
    for (size_t b = 0; b < count; ++b)
      bone[b] = int32_t(b) == head ? nodes.bone[kRoleBase][baseHead] : next++;
    for (size_t b = 0; b < count; ++b) {
      if (int32_t(b) == head) {
        Json& also = list[bone[b]]["extras"]["also"];
        if (also.is_null()) also = Json::array();
        also.push_back(boneExtras(character, role, b));
        continue;
      }
      Json node;
      node["name"] = follows[b] ? nameOf(b) : std::string(skeletonRoleName(role)) + ":" + nameOf(b);
      node["extras"] = boneExtras(character, role, b);
      setTransform(node, bones.referencePose[b]);
      const int32_t p = parentOf(b);
      const int parent = p >= 0 ? bone[p] : follows[b] ? kRootNode : group;
      // Prefixed with the role only where another skeleton has the name.
      const std::string name = node["name"];
      node["name"] = names.unique(name, skeletonRoleName(role));
      list.push_back(std::move(node));
      parents.push_back(parent);
    }
  }

  std::vector<std::vector<int>> children(list.size());
  for (size_t n = 1; n < list.size(); ++n) children[parents[n]].push_back(int(n));
  for (size_t n = 0; n < list.size(); ++n)
    if (!children[n].empty()) list[n]["children"] = children[n];

  // Every node but the root is a joint, at rest where the viewer has it.
  std::vector<Matrix> rest(list.size());
  for (int role = 0; role < kSkeletonRoleCount; ++role)
    for (size_t b = 0; b < nodes.bone[role].size(); ++b) {
      const int node = nodes.bone[role][b];
      // The attaching "j_kao" is the base's node, at rest where the base has it.
      if (role != kRoleBase && baseHead >= 0 && node == nodes.bone[kRoleBase][size_t(baseHead)]) continue;
      rest[node] = inverseOr(toMatrix(character.referencePose(role).getModelTransform(uint32_t(b))), Matrix{});
    }
  for (size_t n = 1; n < list.size(); ++n) {
    nodes.jointOfNode[int(n)] = int(nodes.joints.size());
    nodes.joints.push_back(int(n));
    nodes.restInverseBinds.push_back(rest[n]);
  }
  return nodes;
}

// The joint of the vertices that follow no bone: a node that never moves.
int unboundJoint(SkeletonNodes& nodes, gltf::Document& document) {
  if (nodes.unboundJoint >= 0) return nodes.unboundJoint;
  Json& list = document.json()["nodes"];
  const int node = int(list.size());
  list.push_back({{"name", nodes.names.unique("unbound")}});
  Json& children = list[kRootNode]["children"];
  if (children.is_null()) children = Json::array();
  children.push_back(node);
  nodes.unboundJoint = int(nodes.joints.size());
  nodes.jointOfNode[node] = nodes.unboundJoint;
  nodes.joints.push_back(node);
  nodes.restInverseBinds.push_back(Matrix{});
  return nodes.unboundJoint;
}

std::string texturePath(const CQorinMaterial& material, uint32_t index) {
  const mtrl::Layout& layout = material.layout();
  if (index >= layout.textureOffsetsPresent) return {};
  const ByteView file = material.bytes();
  const uint32_t offset = file.u32(layout.textureOffsetsAt + size_t(index) * 4) & ~mtrl::kTexturePathFlag;
  return std::string(layout.string(file, offset));
}

// Textures by game path, each decoded and written once.
class TextureTable {
 public:
  explicit TextureTable(gltf::Document& document) : document_(document) {}

  // The glTF texture of a loaded texture; -1 when it cannot be decoded.
  int texture(const CQorinTxture& source) {
    auto [it, added] = textures_.try_emplace(source.name(), -1);
    if (!added) return it->second;
    RgbaImage image;
    // A texture on the device has let its file's bytes go: read them again.
    ByteBuffer reread;
    ByteView bytes = source.bytes();
    if (!source.bytesKept() && readFile(source.name(), reread) != kEntryNone) bytes = ByteView(reread.data(), reread.size());
    if (!decodeTexture(bytes, image)) return -1;
    sizes_[source.name()] = {image.width, image.height};
    std::vector<uint8_t> png = encodePng(image);
    if (png.empty()) return -1;
    const int imageIndex = document_.addImage(pngName(source.name()), std::move(png));
    if (!document_.json().contains("samplers")) document_.push("samplers", {{"wrapS", 10497}, {"wrapT", 10497}});
    return it->second = document_.push("textures", {{"sampler", 0}, {"source", imageIndex}, {"name", source.name()}});
  }

  // The width and height of a texture texture() decoded (0 x 0 otherwise).
  std::pair<uint32_t, uint32_t> size(const CQorinTxture& source) const {
    auto found = sizes_.find(source.name());
    return found == sizes_.end() ? std::pair<uint32_t, uint32_t>{0, 0} : found->second;
  }

  // An opaque picture of our own as a texture, named after the material
  // (stored without alpha).
  int opaquePicture(const std::string& materialPath, const char* suffix, const RgbaImage& image) {
    if (image.width == 0 || image.rgba.size() != size_t(image.width) * image.height * 4) return -1;
    std::vector<uint8_t> png = encodeQuickPng(image.rgba.data(), image.width, image.height);
    if (png.empty()) return -1;
    const int imageIndex = document_.addImage(pngName(materialPath, suffix), std::move(png));
    if (!document_.json().contains("samplers")) document_.push("samplers", {{"wrapS", 10497}, {"wrapT", 10497}});
    return document_.push("textures", {{"sampler", 0}, {"source", imageIndex}, {"name", materialPath + suffix}});
  }

  // The material's dyed row table as a 4 x 16 picture (values cut to 0..1).
  int colourTable(const std::string& materialPath, const uint16_t rows[16][16]) {
    RgbaImage image;
    image.width = 4;
    image.height = 16;
    image.rgba.resize(4 * 16 * 4);
    for (int r = 0; r < 16; ++r)
      for (int h = 0; h < 16; ++h)
        image.rgba[size_t(r) * 16 + h] = unitToByte(halfToFloat(rows[r][h]));
    return document_.addImage(pngName(materialPath, "_table"), encodePng(image));
  }

 private:
  // A file name from a game path's last part, unique within the document.
  std::string pngName(const std::string& path, const char* suffix = "") {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    for (char& c : base)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    std::string name = base + suffix + ".png";
    for (int n = 2; !names_.insert(name).second; ++n) name = base + suffix + "_" + std::to_string(n) + ".png";
    return name;
  }

  gltf::Document& document_;
  std::map<std::string, int> textures_;
  std::map<std::string, std::pair<uint32_t, uint32_t>> sizes_;
  std::set<std::string> names_;
};

// The side of a baked texture when the material has no map to take it from.
constexpr uint32_t kBakeFallbackSide = 256;

// The material's colour as the viewer draws it, as a texture of its diffuse
// map's size (else its normal map's); -1 when nothing of it could be drawn.
int bakedColourTexture(TextureSpaceBake& bake, int slot, uint32_t index, const CQorinMaterial& material,
                       std::pair<uint32_t, uint32_t> diffuseSize, std::pair<uint32_t, uint32_t> normalSize,
                       TextureTable& textures) {
  std::pair<uint32_t, uint32_t> size = diffuseSize.first ? diffuseSize : normalSize;
  if (!size.first || !size.second) size = {kBakeFallbackSide, kBakeFallbackSide};
  BakedTexture baked;
  if (!bake.bake(slot, index, size.first, size.second, baked)) return -1;
  return textures.opaquePicture(material.name(), "_baked", bakedPicture(baked));
}

int addMaterial(CQorinCharactor& character, int slot, uint32_t index, TextureTable& textures, TextureSpaceBake* bake,
                gltf::Document& document) {
  CQorinModel& model = character.model(slot);
  const std::string& modelPath = character.modelPath(slot);
  const mdl::Layout& layout = model.layout();
  Json material;
  Json extras;
  extras["model"] = modelPath;
  extras["materialName"] = std::string(layout.string(layout.materialName(index)));
  material["name"] = extras["materialName"];
  // A material no frame has drawn yet is loaded as the first draw would.
  if (const CQorinMaterial* m = model.loadMaterial(character.modelOwner(), slot, index); m && m->hasData()) {
    material["name"] = m->name();
    extras["material"] = m->name();
    extras["shaderPackage"] = std::string(m->layout().string(m->bytes(), m->layout().shaderPackNameOffset));
    Json paths = Json::array();
    for (uint32_t t = 0; t < m->layout().textureOffsetsPresent; ++t) paths.push_back(texturePath(*m, t));
    extras["textures"] = paths;
    const ByteView file = m->bytes();
    Json samplers = Json::array();
    std::pair<uint32_t, uint32_t> diffuseSize{0, 0}, normalSize{0, 0};
    for (uint32_t i = 0; i < m->layout().samplerCount && i < mtrl::kTextureSlots; ++i) {
      const uint32_t id = file.u32(m->layout().samplersAt + size_t(i) * mtrl::kSamplerSize);
      const CQorinTxture* source = m->texture(i);
      if (!source || !source->hasData()) continue;
      const int texture = textures.texture(*source);
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08X", id);
      samplers.push_back({{"id", hex}, {"texture", source->name()}, {"gltfTexture", texture}});
      if (texture < 0) continue;
      if (id == kSamplerDiffuseId) {
        diffuseSize = textures.size(*source);
        material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", texture}};
      }
      if (id == kSamplerNormalId) {
        normalSize = textures.size(*source);
        material["normalTexture"] = {{"index", texture}};
      }
    }
    extras["samplers"] = samplers;
    if (bake) {
      // The raw diffuse map stays in the samplers' list above.
      const int baked = bakedColourTexture(*bake, slot, index, *m, diffuseSize, normalSize, textures);
      if (baked >= 0) material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", baked}};
      extras["baseColour"] = baked >= 0 ? "baked" : "raw";
    }
    // The material header's last two words, which the viewer does not use,
    // kept as they are.
    const mtrl::Layout& l = m->layout();
    if (l.keysAt >= 4 && file.has(l.keysAt - 4, 4))
      extras["headerWords"] = {file.u16(l.keysAt - 4), file.u16(l.keysAt - 2)};
    uint16_t rows[16][16];
    if (m->layout().hasRowTable && m->stainedRows(int(character.getStainId(uint32_t(slot))), rows)) {
      extras["colourTable"] = textures.colourTable(m->name(), rows);
      Json values = Json::array();
      for (const auto& row : rows)
        for (uint16_t h : row) values.push_back(halfToFloat(h));
      extras["colourTableValues"] = values;
    }
  }
  material["extras"] = extras;
  // The viewer culls back faces and blends nothing in every phase.
  material["doubleSided"] = false;
  material["alphaMode"] = "OPAQUE";
  material["pbrMetallicRoughness"]["metallicFactor"] = 0.0f;
  material["pbrMetallicRoughness"]["roughnessFactor"] = 1.0f;
  return document.push("materials", std::move(material));
}

// The inverse bind matrices of the joints one model uses, over the
// character's one joint list, and how its bones resolve to joints. Where the
// viewer binds a bone otherwise than at rest (race deformation, a face's
// "j_kao" whose own rest is not the body's), the model's own matrix takes the
// place of the rest one.
class SkinBuilder {
 public:
  SkinBuilder(CQorinCharactor& character, int slot, int role, SkeletonNodes& nodes, gltf::Document& document)
      : character_(character), slot_(slot), role_(role), nodes_(nodes), document_(document) {}

  // The joint of a skeleton bone (-1: a bone the skeleton lacks, which the
  // viewer leaves unmoved).
  int joint(int32_t bone) {
    if (bone < 0 || size_t(bone) >= nodes_.bone[role_].size()) {
      const int unbound = unboundJoint(nodes_, document_);
      used_.try_emplace(unbound, Matrix{});
      return unbound;
    }
    const int joint = nodes_.jointOf(nodes_.bone[role_][bone]);
    if (used_.count(joint)) return joint;
    Matrix inverseBind;  // identity
    Matrix skinning, animated = toMatrix(character_.animatedPose(role_).getModelTransform(uint32_t(bone)));
    Matrix inverseAnimated;
    // skinning = inverse(bind) * animated, whatever correction the kind
    // applies to the bind side.
    if (character_.getJointMatrix(uint32_t(slot_), uint32_t(bone), skinning) &&
        matrixInverse(inverseAnimated, nullptr, animated))
      matrixMultiply(inverseBind, skinning, inverseAnimated);
    // A pose that is not made of finite numbers binds as the identity.
    for (const auto& row : inverseBind.m)
      for (float x : row)
        if (!std::isfinite(x)) inverseBind = Matrix{};
    const Matrix& rest = nodes_.restInverseBinds[size_t(joint)];
    used_[joint] = nearlyEqual(inverseBind, rest) ? rest : inverseBind;
    return joint;
  }

  // The inverse bind matrix of each joint the model uses.
  const std::map<int, Matrix>& usedInverseBinds() const { return used_; }

 private:
  // The same matrix but for the rounding of inverting and multiplying.
  static bool nearlyEqual(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-5f * std::max(1.0f, std::fabs(b.m[r][c]))) return false;
    return true;
  }

  CQorinCharactor& character_;
  int slot_, role_;
  SkeletonNodes& nodes_;
  gltf::Document& document_;
  std::map<int, Matrix> used_;
};

// The skins, all over the same joints: models share one wherever the joints
// they use are bound alike, so one skin serves every model the viewer binds
// at rest, and the few that differ (each race-deformed piece binds its bones
// otherwise than the tail that shares them) add as few as they can.
class SkinTable {
 public:
  // The skin of a model, written at the end (the joint list may still grow).
  int skinOf(const std::map<int, Matrix>& used) {
    for (size_t k = 0; k < skins_.size(); ++k)
      if (fits(skins_[k], used)) {
        skins_[k].insert(used.begin(), used.end());
        return int(k);
      }
    skins_.push_back(used);
    return int(skins_.size()) - 1;
  }

  // Writes every skin; skin k of skinOf is skins[k]. A joint no model of a
  // skin uses keeps the rest pose's matrix.
  void write(const SkeletonNodes& nodes, gltf::Document& document) const {
    for (const auto& bound : skins_) {
      std::vector<float> inverseBinds;
      for (size_t j = 0; j < nodes.joints.size(); ++j) {
        auto found = bound.find(int(j));
        appendMatrix(inverseBinds, found != bound.end() ? found->second : nodes.restInverseBinds[j]);
      }
      const int accessor = document.addFloats(inverseBinds, "MAT4", 16, 0, false);
      document.push("skins", {{"name", "character"},
                              {"skeleton", kRootNode},
                              {"joints", nodes.joints},
                              {"inverseBindMatrices", accessor}});
    }
  }

 private:
  static bool fits(const std::map<int, Matrix>& bound, const std::map<int, Matrix>& used) {
    for (const auto& [joint, matrix] : used)
      if (auto found = bound.find(joint);
          found != bound.end() && std::memcmp(&found->second, &matrix, sizeof(Matrix)) != 0)
        return false;
    return true;
  }
  // The matrix of every joint some model of the skin uses.
  std::vector<std::map<int, Matrix>> skins_;
};

// The first level of detail's indices with the model's shapes applied, as the
// viewer's index buffer holds them.
std::vector<uint16_t> shapedIndices(const CQorinModel& model) {
  const mdl::Layout& layout = model.layout();
  const mdl::Layout::Lod lod = layout.lodCount > 0 ? layout.lod(0) : mdl::Layout::Lod{};
  const size_t bytes = std::min<size_t>(lod.indexBufferSize, layout.indexData[0].size());
  std::vector<uint16_t> indices(bytes / 2);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = layout.indexData[0].u16(i * 2);
  for (uint32_t s = 0; s < layout.shapeCount; ++s) {
    if (!(model.shapeMask & (1u << (s % 32)))) continue;
    const mdl::Layout::Shape shape = layout.shape(s);
    for (uint32_t sm = shape.firstMesh; sm < uint32_t(shape.firstMesh) + shape.meshCount && sm < layout.shapeMeshCount;
         ++sm) {
      const mdl::Layout::ShapeMesh mesh = layout.shapeMesh(sm);
      for (uint64_t v = mesh.firstValue; v < uint64_t(mesh.firstValue) + mesh.valueCount && v < layout.shapeValueCount;
           ++v) {
        const mdl::Layout::ShapeValue value = layout.shapeValue(uint32_t(v));
        const uint64_t target = uint64_t(mesh.indexOffset) + value.index;
        if (target < indices.size()) indices[target] = value.vertex;
      }
    }
  }
  return indices;
}

std::vector<float> flatten(const std::vector<std::array<float, 4>>& values, int components) {
  std::vector<float> out;
  out.reserve(values.size() * components);
  for (const auto& v : values) out.insert(out.end(), v.begin(), v.begin() + components);
  return out;
}

Json meshPrimitive(const mdl::Layout& layout, uint32_t m, const std::vector<uint16_t>& indexBuffer,
                   uint32_t attributeMask, SkinBuilder& skin, const CQorinSkeleton& skeleton, int material,
                   gltf::Document& document) {
  MeshVertices vertices;
  if (!readMeshVertices(layout, m, vertices) || vertices.count == 0) return nullptr;
  makeExportable(vertices);
  const mdl::Layout::Mesh mesh = layout.mesh(m);
  if (mesh.boneTable >= layout.boneTableCount) return nullptr;
  std::vector<uint32_t> indices;
  for (uint32_t s = mesh.firstSubmesh; s < uint32_t(mesh.firstSubmesh) + mesh.submeshCount && s < layout.submeshCount;
       ++s) {
    const mdl::Layout::Submesh submesh = layout.submesh(s);
    const uint32_t mask = submesh.attributeMask;
    if (mask != 0 && (mask & attributeMask) != mask) continue;
    if (uint64_t(submesh.firstIndex) + submesh.indexCount > indexBuffer.size()) continue;
    for (uint32_t i = 0; i + 3 <= submesh.indexCount; i += 3) {
      const uint16_t* t = &indexBuffer[submesh.firstIndex + i];
      if (t[0] >= vertices.count || t[1] >= vertices.count || t[2] >= vertices.count) continue;
      indices.insert(indices.end(), {t[0], t[1], t[2]});
    }
  }
  if (indices.empty()) return nullptr;

  Json attributes;
  attributes["POSITION"] = document.addFloats(flatten(vertices.position, 3), "VEC3", 3, gltf::kArrayBuffer, true);
  if (!vertices.normal.empty()) {
    attributes["NORMAL"] = document.addFloats(flatten(vertices.normal, 3), "VEC3", 3, gltf::kArrayBuffer, false);
  }
  // Normal maps need a tangent space: one is made from the texture
  // coordinates, so every reader bends the normals alike.
  const bool normalMapped = material >= 0 && document.json()["materials"][material].contains("normalTexture");
  if (normalMapped && !vertices.normal.empty() && !vertices.texcoord.empty())
    attributes["TANGENT"] = document.addFloats(
        flatten(computeTangents(vertices.position, vertices.normal, vertices.texcoord, indices), 4), "VEC4", 4,
        gltf::kArrayBuffer, false);
  if (!vertices.texcoord.empty())
    attributes["TEXCOORD_0"] = document.addFloats(flatten(vertices.texcoord, 2), "VEC2", 2, gltf::kArrayBuffer, false);
  if (vertices.secondTexcoord) {
    std::vector<float> second;
    second.reserve(vertices.texcoord.size() * 2);
    for (const auto& t : vertices.texcoord) second.insert(second.end(), {t[2], t[3]});
    attributes["TEXCOORD_1"] = document.addFloats(second, "VEC2", 2, gltf::kArrayBuffer, false);
  }
  if (!vertices.color.empty()) {
    for (auto& c : vertices.color)
      for (float& x : c) x = std::clamp(x, 0.0f, 1.0f);
    attributes["COLOR_0"] = document.addFloats(flatten(vertices.color, 4), "VEC4", 4, gltf::kArrayBuffer, false);
  }

  // Bone slots through the mesh's bone table to skeleton bones; a slot used
  // twice adds its weights up, since a joint may appear only once.
  std::vector<uint16_t> joints(size_t(vertices.count) * 4, 0);
  std::vector<float> weights(size_t(vertices.count) * 4, 0.0f);
  std::map<int, int> boneOfSlot;
  auto jointOfSlot = [&](uint8_t slot) {
    if (auto found = boneOfSlot.find(slot); found != boneOfSlot.end()) return found->second;
    int32_t bone = -1;
    const int16_t entry = slot < mdl::kBoneTableEntries ? layout.boneTableEntry(mesh.boneTable, slot) : -1;
    if (entry >= 0 && uint32_t(entry) < layout.boneCount)
      bone = skeleton.findBone(layout.string(layout.boneName(uint32_t(entry))));
    return boneOfSlot[slot] = skin.joint(bone);
  };
  for (uint32_t v = 0; v < vertices.count; ++v) {
    std::array<int, 4> j{};
    // Added up in double: four large weights overflow a float.
    std::array<double, 4> w{};
    int used = 0;
    double total = 0.0;
    if (!vertices.boneSlots.empty() && !vertices.weights.empty()) {
      for (int k = 0; k < 4; ++k) {
        const float weight = vertices.weights[v][k];
        if (!(weight > 0.0f)) continue;
        const int joint = jointOfSlot(vertices.boneSlots[v][k]);
        int at = 0;
        while (at < used && j[at] != joint) ++at;
        if (at == used) j[used++] = joint;
        w[at] += weight;
        total += weight;
      }
    }
    if (used == 0) {
      j[0] = skin.joint(-1);
      w[0] = total = 1.0;
      used = 1;
    }
    for (int k = 0; k < used; ++k) {
      joints[size_t(v) * 4 + k] = uint16_t(j[k]);
      weights[size_t(v) * 4 + k] = float(w[k] / total);
    }
  }
  attributes["JOINTS_0"] = document.addJoints(joints);
  attributes["WEIGHTS_0"] = document.addFloats(weights, "VEC4", 4, gltf::kArrayBuffer, false);

  Json primitive = {{"attributes", attributes}, {"indices", document.addIndices(indices)}, {"mode", 4}};
  if (material >= 0) primitive["material"] = material;
  return primitive;
}

int roleOfSkeleton(CQorinCharactor& character, int slot) {
  const CQorinSkeleton* skeleton = character.getSkeleton(uint32_t(slot));
  for (int role = 0; role < kSkeletonRoleCount; ++role)
    if (skeleton && character.skeleton(role) == skeleton) return role;
  return -1;
}

bool addModels(CQorinCharactor& character, SkeletonNodes& nodes, TextureSpaceBake* bake, gltf::Document& document,
               std::vector<int>& meshNodes) {
  TextureTable textures(document);
  SkinTable skins;
  for (int slot = 0; slot <= kLastDrawnSlot; ++slot) {
    CQorinModel& model = character.model(slot);
    if (!model.hasData() || !model.visible) continue;
    if (!model.prepared()) model.prepare();
    const int role = roleOfSkeleton(character, slot);
    if (role < 0 || nodes.bone[role].empty()) continue;
    const mdl::Layout& layout = model.layout();
    const mdl::Layout::Lod lod = layout.lodCount > 0 ? layout.lod(0) : mdl::Layout::Lod{};
    const std::vector<uint16_t> indexBuffer = shapedIndices(model);
    SkinBuilder skin(character, slot, role, nodes, document);
    std::map<uint32_t, int> materials;
    Json primitives = Json::array();
    for (uint32_t m = lod.mainIndex; m < uint32_t(lod.mainIndex) + lod.mainCount && m < layout.meshCount; ++m) {
      const uint32_t materialIndex = layout.mesh(m).material;
      int material = -1;
      if (materialIndex < layout.materialCount && materialIndex < mdl::kMaterialSlots) {
        auto [it, added] = materials.try_emplace(materialIndex, -1);
        if (added) it->second = addMaterial(character, slot, materialIndex, textures, bake, document);
        material = it->second;
      }
      Json primitive = meshPrimitive(layout, m, indexBuffer, model.attributeMask, skin, *character.skeleton(role),
                                     material, document);
      if (!primitive.is_null()) primitives.push_back(std::move(primitive));
    }
    if (primitives.empty()) continue;
    const std::string& path = character.modelPath(slot);
    const int mesh = document.push("meshes", {{"name", path}, {"primitives", primitives}, {"extras", {{"model", path}}}});
    const int skinIndex = skins.skinOf(skin.usedInverseBinds());
    meshNodes.push_back(document.push("nodes", {{"name", nodes.names.unique(path)},
                                                {"mesh", mesh},
                                                {"skin", skinIndex},
                                                {"extras", {{"model", path}, {"slot", slot}}}}));
  }
  skins.write(nodes, document);
  return !meshNodes.empty();
}

bool sameTransform(const BoneTransform& a, const BoneTransform& b) {
  auto near = [](const Vector4& x, const Vector4& y) {
    return std::fabs(x.x - y.x) < 1e-6f && std::fabs(x.y - y.y) < 1e-6f && std::fabs(x.z - y.z) < 1e-6f &&
           std::fabs(x.w - y.w) < 1e-6f;
  };
  return near(a.translation, b.translation) && near(a.rotation, b.rotation) && near(a.scale, b.scale);
}

void addAnimation(const CQorinSkeleton& base, const std::vector<int>& boneNodes, const AnimationRef& ref,
                  gltf::Document& document) {
  const hkaSplineCompressedAnimation* clip =
      ref.entry >= 0 && size_t(ref.entry) < ref.file->animations.size() ? ref.file->animations[ref.entry] : nullptr;
  const float duration = clip ? std::max(clip->duration, 0.0f) : 0.0f;
  const float step = clip && clip->frameDuration > 1e-4f ? clip->frameDuration : 1.0f / 30.0f;
  const int frames = std::max(1, int(std::lround(duration / step)));
  const size_t boneCount = boneNodes.size();
  std::vector<float> times(frames + 1);
  std::vector<std::vector<BoneTransform>> samples(frames + 1);
  SkeletonPose pose;
  for (int k = 0; k <= frames; ++k) {
    // The last sample is the duration itself (the clock wraps just past it).
    times[k] = k == frames ? std::max(duration, step * (k > 0 ? 0.0f : 1.0f)) : std::min(k * step, duration);
    if (k > 0 && times[k] <= times[k - 1]) times[k] = times[k - 1] + 1e-4f;
    poseSkeleton(base, ref.file, ref.entry, std::min(times[k], duration), pose);
    samples[k] = pose.localTransforms();
    samples[k].resize(boneCount);
  }
  const int input = document.addFloats(times, "SCALAR", 1, 0, true);
  Json samplers = Json::array(), channels = Json::array();
  const auto& reference = base.skeleton->referencePose;
  for (size_t b = 0; b < boneCount; ++b) {
    bool moves = false;
    for (int k = 0; k <= frames && !moves; ++k) moves = !sameTransform(samples[k][b], reference[b]);
    if (!moves) continue;
    std::vector<float> translation, rotation, scale;
    Vector4 previous{0, 0, 0, 1};
    for (int k = 0; k <= frames; ++k) {
      const BoneTransform& t = samples[k][b];
      const std::array<float, 3> moved = finiteVector(t.translation, 0.0f), scaled = finiteVector(t.scale, 1.0f);
      translation.insert(translation.end(), moved.begin(), moved.end());
      Json q = quaternion(t.rotation);
      Vector4 r{q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
      // Neighbouring samples on the same side, so interpolation takes the
      // short way.
      if (k > 0 && r.x * previous.x + r.y * previous.y + r.z * previous.z + r.w * previous.w < 0)
        r = {-r.x, -r.y, -r.z, -r.w};
      previous = r;
      rotation.insert(rotation.end(), {r.x, r.y, r.z, r.w});
      scale.insert(scale.end(), scaled.begin(), scaled.end());
    }
    const std::pair<const char*, int> paths[] = {
        {"translation", document.addFloats(translation, "VEC3", 3, 0, false)},
        {"rotation", document.addFloats(rotation, "VEC4", 4, 0, false)},
        {"scale", document.addFloats(scale, "VEC3", 3, 0, false)}};
    for (const auto& [path, output] : paths) {
      channels.push_back({{"sampler", samplers.size()}, {"target", {{"node", boneNodes[b]}, {"path", path}}}});
      samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
    }
  }
  if (channels.empty()) {
    // A still animation still keeps its length: the root bone holds its pose.
    if (boneCount == 0) return;
    std::vector<float> rotation;
    for (int k = 0; k <= frames; ++k) {
      Json q = quaternion(samples[k][0].rotation);
      for (int c = 0; c < 4; ++c) rotation.push_back(q[c].get<float>());
    }
    channels.push_back({{"sampler", 0}, {"target", {{"node", boneNodes[0]}, {"path", "rotation"}}}});
    samplers.push_back(
        {{"input", input}, {"output", document.addFloats(rotation, "VEC4", 4, 0, false)}, {"interpolation", "LINEAR"}});
  }
  document.push("animations", {{"name", ref.name}, {"channels", channels}, {"samplers", samplers}});
}

}  // namespace

std::vector<AnimationRef> listAnimations(const CQorinCharactor& character) {
  std::vector<AnimationRef> out;
  std::set<std::string> seen;
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  for (const auto& file : character.animations()) {
    for (uint32_t k = 0; k < file->animationCount; ++k) {
      if (!file->getAnimationInfo(int32_t(k), name, extra)) break;
      if (!seen.insert(name).second) continue;
      out.push_back({name, file.get(), int32_t(k)});
    }
  }
  return out;
}

bool buildDocument(CQorinCharactor& character, const std::vector<AnimationRef>& animations, gltf::Document& document,
                   std::string& error, MaterialColours colours) {
  const CQorinSkeleton* base = character.skeleton(kRoleBase);
  if (!base || !base->skeleton || base->skeleton->referencePose.empty()) {
    error = "the character has no skeleton";
    return false;
  }
  std::optional<TextureSpaceBake> bake;
  if (colours == MaterialColours::Baked) {
    bake.emplace(character);
    if (!bake->ready()) {
      error = "baked materials need the viewer's device (--materials raw exports the game's maps without one)";
      return false;
    }
  }
  // At rest while the bind matrices are read.
  const PoseOptions options = character.poseOptions();
  character.setPoseOptions({true, options.noDeformation});
  character.update(0.0f);
  SkeletonNodes nodes = addSkeletonNodes(character, document);
  std::vector<int> meshNodes;
  const bool drawn = addModels(character, nodes, bake ? &*bake : nullptr, document, meshNodes);
  bake.reset();
  character.setPoseOptions(options);
  if (!drawn) {
    error = "the character draws no model";
    return false;
  }
  std::vector<int> sceneNodes{kRootNode};
  sceneNodes.insert(sceneNodes.end(), meshNodes.begin(), meshNodes.end());
  document.push("scenes", {{"name", "character"}, {"nodes", sceneNodes}});
  for (const AnimationRef& ref : animations) addAnimation(*base, nodes.bone[kRoleBase], ref, document);
  return true;
}

}  // namespace qorin::exporter
