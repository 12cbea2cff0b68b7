/*
 * Reads one mesh's vertices by walking its vertex declaration. Each entry names a stream, an
 * offset within a vertex, an element type and a usage. The first entry of each usage is decoded
 * for every vertex into four floats, while bone slots stay as bytes. makeExportable then runs over
 * the result, turning non-finite components into 0 and making each normal unit length.
 */
#include "export/MeshVertices.h"

#include <cmath>

#include "resource/HalfFloat.h"

namespace qorin::exporter {
namespace {

// The file's element type codes and usage codes.
enum : uint8_t { kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kUbyte4 = 5, kShort2 = 6, kShort4 = 7,
                 kUbyte4N = 8, kShort2N = 9, kShort4N = 10, kHalf2 = 13, kHalf4 = 14 };
enum : uint8_t { kPosition = 0, kBlendWeight = 1, kBlendIndices = 2, kNormal = 3, kTexcoord = 4, kTangent = 5,
                 kBinormal = 6, kColor = 7 };

// Unset components default as Direct3D fills them: (0, 0, 0, 1).
std::array<float, 4> decode(ByteView at, uint8_t type) {
  std::array<float, 4> v{0, 0, 0, 1};
  switch (type) {
    case kFloat1: case kFloat2: case kFloat3: case kFloat4:
      // The float types are numbered 0 to 3, so type - kFloat1 + 1 components are read: kFloat3
      // reads x, y and z.
      for (int c = 0; c <= type - kFloat1; ++c) v[c] = at.f32(size_t(c) * 4);
      break;
    case kUbyte4:
      for (int c = 0; c < 4; ++c) v[c] = at.u8(c);
      break;
    case kUbyte4N:
      for (int c = 0; c < 4; ++c) v[c] = at.u8(c) / 255.0f;
      break;
    case kShort2: case kShort4:
      for (int c = 0; c < (type == kShort2 ? 2 : 4); ++c) v[c] = at.i16(size_t(c) * 2);
      break;
    case kShort2N: case kShort4N:
      for (int c = 0; c < (type == kShort2N ? 2 : 4); ++c) v[c] = at.i16(size_t(c) * 2) / 32767.0f;
      break;
    case kHalf2: case kHalf4:
      for (int c = 0; c < (type == kHalf2 ? 2 : 4); ++c) v[c] = halfToFloat(at.u16(size_t(c) * 2));
      break;
    default:
      break;
  }
  return v;
}

}  // namespace

bool readMeshVertices(const mdl::Layout& layout, uint32_t meshIndex, MeshVertices& out) {
  out = MeshVertices{};
  if (meshIndex >= layout.meshCount) return false;
  const mdl::Layout::Mesh mesh = layout.mesh(meshIndex);
  const ByteView data = layout.vertexData[0];
  // Each stream with a nonzero stride must hold vertexCount * stride bytes from its offset;
  // streams with stride 0 are skipped here and by every entry below.
  for (int s = 0; s < 3; ++s)
    if (mesh.stride[s] && !data.has(mesh.streamOffset[s], size_t(mesh.vertexCount) * mesh.stride[s])) return false;
  const ByteView record = layout.declRecord(meshIndex);
  if (record.size() < mdl::kDeclRecordSize) return false;
  out.count = mesh.vertexCount;
  for (uint32_t n = 0; n < mdl::kDeclEntries; ++n) {
    const size_t e = size_t(n) * mdl::kDeclEntrySize;
    const uint8_t stream = record.u8(e + mdl::kDeclStreamAt);
    // An entry with the end bit set closes the declaration, and no later entry is read.
    if (stream & mdl::kDeclEndStreamBit) break;
    if (stream >= 3 || !mesh.stride[stream]) continue;
    const uint8_t offset = record.u8(e + mdl::kDeclOffsetInStreamAt), type = record.u8(e + mdl::kDeclTypeAt);
    const uint8_t usage = record.u8(e + mdl::kDeclUsageAt), usageIndex = record.u8(e + mdl::kDeclUsageIndexAt);
    // Only the first set of each usage (usage index 0) is taken.
    if (usageIndex != 0 || mdl::declType(type) == mdl::kDeclTypeUnused) continue;
    std::vector<std::array<float, 4>>* target = nullptr;
    switch (usage) {
      case kPosition: target = &out.position; break;
      case kNormal: target = &out.normal; break;
      case kTexcoord: target = &out.texcoord; break;
      case kTangent: target = &out.tangent; break;
      case kColor: target = &out.color; break;
      case kBlendWeight: target = &out.weights; break;
      case kBlendIndices: break;
      default: continue;
    }
    if (target && !target->empty()) continue;  // the first element of a usage counts
    // Bone slots likewise come only from the first blend-indices entry.
    if (!target && !out.boneSlots.empty()) continue;
    if (target == &out.texcoord)
      out.secondTexcoord = type == kFloat4 || type == kHalf4 || type == kShort4 || type == kShort4N;
    if (target) target->resize(mesh.vertexCount);
    else out.boneSlots.resize(mesh.vertexCount);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
      const size_t at = size_t(mesh.streamOffset[stream]) + size_t(v) * mesh.stride[stream] + offset;
      // At most 16 bytes, the size of the largest element; near the end of the data the view is
      // shorter, and past it the view is empty.
      const ByteView element = data.sub(at, std::min<size_t>(16, data.size() - std::min(at, data.size())));
      if (target) {
        (*target)[v] = decode(element, type);
      } else {
        for (int c = 0; c < 4; ++c) out.boneSlots[v][c] = element.u8(c);
      }
    }
  }
  // Without a position the result is false, though the other decoded arrays stay in out.
  return !out.position.empty();
}

void makeExportable(MeshVertices& vertices) {
  for (auto* values : {&vertices.position, &vertices.normal, &vertices.tangent, &vertices.texcoord, &vertices.color,
                       &vertices.weights})
    for (auto& v : *values)
      for (float& c : v)
        if (!std::isfinite(c)) c = 0.0f;
  // Worked example: (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0, 0), while (0, 0, 0) becomes
  // (0, 0, 1, 0); w is always set to 0.
  for (auto& n : vertices.normal) {
    // In double: the squares of large finite components stay finite.
    const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
    if (length > 1e-12 && std::isfinite(length))
      n = {float(n[0] / length), float(n[1] / length), float(n[2] / length), 0.0f};
    else
      n = {0.0f, 0.0f, 1.0f, 0.0f};
  }
}

}  // namespace qorin::exporter
