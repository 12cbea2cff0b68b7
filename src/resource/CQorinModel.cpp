#include "resource/CQorinModel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Trace.h"
#include "platform/math/D3DXMath.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"

namespace qorin {

using namespace gfx;

namespace {
// One block reused for every mesh, as the shaders read it: 64 joints of three
// float4 rows.
float g_jointTable[kJointRegisters * 4];
}  // namespace

const float* CQorinModel::jointTable() { return g_jointTable; }

CQorinModel::~CQorinModel() { CQorinModel::release(); }

void CQorinModel::release() {
  prepared_ = false;
  if (indexBuffer_) {
    indexBuffer_->Release();
    indexBuffer_ = nullptr;
  }
  if (vertexBuffer_) {
    vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
  }
  for (auto& m : materials_) m.reset();
  layout_ = mdl::Layout{};
  vertexBufferSize_ = indexBufferSize_ = 0;
  CQorinBuffer::release();
}

void CQorinModel::prepare() {
  if (!hasData() || prepared_) return;
  mdl::parseLayout(bytes(), layout_);
  const ByteView file = bytes();
  if (layout_.lodCount > 0) {
    vertexBufferSize_ = std::min<uint32_t>(file.u32(layout_.lodsAt + mdl::kLodVertexBufferSizeAt),
                                           static_cast<uint32_t>(layout_.vertexData[0].size()));
    indexBufferSize_ = std::min<uint32_t>(file.u32(layout_.lodsAt + mdl::kLodIndexBufferSizeAt),
                                          static_cast<uint32_t>(layout_.indexData[0].size()));
  }
  prepared_ = true;
  visible = true;
}

int CQorinModel::setAttribute(const char* name, bool on) {
  if (!hasData() || !prepared_ || !name) return 0;
  const ByteView file = bytes();
  for (uint32_t i = 0; i < layout_.attributeCount; ++i) {
    if (layout_.string(file.u32(layout_.attributesAt + size_t(i) * 4)) != name) continue;
    const uint32_t bit = 1u << (i % 32);
    attributeMask = on ? (attributeMask | bit) : (attributeMask & ~bit);
    return 1;
  }
  return 0;
}

int CQorinModel::setShape(const char* name, bool on) {
  if (!hasData() || !prepared_ || !name) return 0;
  const ByteView file = bytes();
  for (uint32_t i = 0; i < layout_.shapeCount; ++i) {
    if (layout_.string(file.u32(layout_.shapesAt + size_t(i) * mdl::kShapeSize)) != name) continue;
    const uint32_t bit = 1u << (i % 32);
    shapeMask = on ? (shapeMask | bit) : (shapeMask & ~bit);
    return 1;
  }
  return 0;
}

int CQorinModel::getBoundingBox(uint32_t index, float out[8]) const {
  if (!hasData()) return 0;
  // Laid out on demand so the bounds are there before prepare as well.
  mdl::Layout l;
  const mdl::Layout* layout = &layout_;
  if (!prepared_) {
    mdl::parseLayout(bytes(), l);
    layout = &l;
  }
  if (index >= layout->boxCount) return 0;
  std::memcpy(out, bytes().data() + layout->boxesAt + size_t(index) * mdl::kBoundingBoxSize, mdl::kBoundingBoxSize);
  return 1;
}

const char* CQorinModel::meshProblem(uint32_t m) const {
  const ByteView file = bytes();
  if (m >= layout_.meshCount) return "mesh";
  const size_t at = layout_.meshesAt + size_t(m) * mdl::kMeshSize;
  if (!layout_.decls.has(size_t(m) * mdl::kDeclRecordSize, mdl::kDeclRecordSize)) return "vertex declaration";
  const uint32_t material = file.u16(at + mdl::kMeshMaterialAt);
  if (material >= mdl::kMaterialSlots || material >= layout_.materialCount) return "material";
  if (file.u16(at + mdl::kMeshBoneTableAt) >= layout_.boneTableCount) return "bone table";
  const uint32_t first = file.u16(at + mdl::kMeshFirstSubmeshAt), count = file.u16(at + mdl::kMeshSubmeshCountAt);
  if (first + count > layout_.submeshCount) return "submesh";
  const uint64_t indexCount = indexBufferSize_ / 2;
  for (uint32_t s = first; s < first + count; ++s) {
    const size_t sat = layout_.submeshesAt + size_t(s) * mdl::kSubmeshSize;
    if (uint64_t(file.u32(sat)) + file.u32(sat + 4) > indexCount) return "index range";
  }
  const uint64_t vertices = file.u32(at + mdl::kMeshVertexCountAt);
  for (int stream = 0; stream < 3; ++stream) {
    const uint32_t stride = file.u8(at + mdl::kMeshStrideAt + stream);
    const uint64_t offset = file.u32(at + mdl::kMeshStreamOffsetAt + 4 * stream);
    if (stride && offset + vertices * stride > vertexBufferSize_) return "vertex stream";
  }
  return nullptr;
}

void CQorinModel::createBuffers(int slot) {
  Device* device = resourceDevice();
  const ByteView file = bytes();
  if (!vertexBuffer_) {
    debugTrace("CQorinModel::draw pos(%d)\r\n", slot);
    HRESULT hr = device->CreateVertexBuffer(vertexBufferSize_, 0, 0, D3DPOOL_DEFAULT, &vertexBuffer_, nullptr);
    if (FAILED(hr)) debugTrace("FAILED CreateVertexBuffer hr:%08X\r\n", hr);
    if (vertexBuffer_) {
      void* dst = nullptr;
      hr = vertexBuffer_->Lock(0, 0, &dst, 0);
      if (SUCCEEDED(hr) && dst) std::memcpy(dst, layout_.vertexData[0].data(), vertexBufferSize_);
      else debugTrace("FAILED VertexBuffer Lock hr:%08X\r\n", hr);
      vertexBuffer_->Unlock();
    }
  }
  if (!indexBuffer_) {
    HRESULT hr = device->CreateIndexBuffer(indexBufferSize_, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer_, nullptr);
    if (FAILED(hr)) debugTrace("FAILED CreateIndexBuffer hr:%08X\r\n", hr);
    if (indexBuffer_) {
      void* dst = nullptr;
      hr = indexBuffer_->Lock(0, 0, &dst, 0);
      if (FAILED(hr) || !dst) {
        debugTrace("FAILED IndexBuffer Lock hr:%08X\r\n", hr);
      } else {
        std::memcpy(dst, layout_.indexData[0].data(), indexBufferSize_);
        uint8_t* indices = static_cast<uint8_t*>(dst);
        const uint32_t indexCount = indexBufferSize_ / 2;
        // Shapes rewrite single indices; entries that point outside their
        // tables or the buffer are passed over.
        for (uint32_t s = 0; s < layout_.shapeCount; ++s) {
          if (!(shapeMask & (1u << (s % 32)))) continue;
          const size_t sat = layout_.shapesAt + size_t(s) * mdl::kShapeSize;
          const uint32_t firstMesh = file.u16(sat + 4), meshCount = file.u16(sat + 10);
          for (uint32_t sm = firstMesh; sm < firstMesh + meshCount && sm < layout_.shapeMeshCount; ++sm) {
            const size_t mat = layout_.shapeMeshesAt + size_t(sm) * mdl::kShapeMeshSize;
            const uint64_t indexOffset = file.u32(mat), valueCount = file.u32(mat + 4), firstValue = file.u32(mat + 8);
            for (uint64_t v = firstValue; v < firstValue + valueCount && v < layout_.shapeValueCount; ++v) {
              const size_t vat = layout_.shapeValuesAt + size_t(v) * mdl::kShapeValueSize;
              const uint64_t target = indexOffset + file.u16(vat);
              const uint16_t vertex = file.u16(vat + 2);
              if (target < indexCount) std::memcpy(indices + target * 2, &vertex, 2);
            }
          }
        }
      }
      indexBuffer_->Unlock();
    }
  }
}

void CQorinModel::buildJointTable(ModelOwner& owner, int slot, uint32_t mesh) {
  const ByteView file = bytes();
  // The world matrix: the three world-view rows the frame stored, completed
  // with (0, 0, 0, 1) and transposed back.
  Matrix stored;
  std::memset(stored.m, 0, sizeof(stored.m));
  if (const std::vector<float>* wv = findShaderConstant(kWorldViewMatrixId))
    std::memcpy(stored.m, wv->data(), std::min<size_t>(wv->size(), 12) * sizeof(float));
  stored.m[3][0] = stored.m[3][1] = stored.m[3][2] = 0.0f;
  stored.m[3][3] = 1.0f;
  Matrix world;
  matrixTranspose(world, stored);

  const size_t meshAt = layout_.meshesAt + size_t(mesh) * mdl::kMeshSize;
  const size_t tableAt = layout_.boneTablesAt + size_t(file.u16(meshAt + mdl::kMeshBoneTableAt)) * mdl::kBoneTableSize;
  for (uint32_t k = 0; k < mdl::kBoneTableEntries; ++k) {
    const int16_t entry = file.i16(tableAt + k * 2);
    Matrix joint;  // identity
    if (entry >= 0 && uint32_t(entry) < layout_.boneCount) {
      const std::string_view name = layout_.string(file.u32(layout_.bonesAt + size_t(entry) * 4));
      const std::string boneName(name);
      const int bone = owner.findJoint(slot, boneName.c_str());
      if (bone >= 0) owner.getJointMatrix(slot, bone, joint);
    }
    Matrix skinned, transposed;
    matrixMultiply(skinned, joint, world);
    matrixTranspose(transposed, skinned);
    std::memcpy(g_jointTable + k * 12, transposed.m, 12 * sizeof(float));
  }
}

void CQorinModel::draw(ModelOwner& owner, int slot, uint32_t phase) {
  if (!hasData()) return;
  if (!visible) {
    debugTrace("CQorinModel::draw pos(%d) draw skip\r\n", slot);
    return;
  }
  if (!prepared_) prepare();
  if (!resourceDevice()) return;
  createBuffers(slot);

  const ByteView file = bytes();
  const size_t lod = layout_.lodsAt;
  const bool hasLod = layout_.lodCount > 0;
  const uint32_t mainIndex = hasLod ? file.u16(lod + mdl::kLodMainIndexAt) : 0;
  const uint32_t mainCount = hasLod ? file.u16(lod + mdl::kLodMainCountAt) : 0;
  debugTrace("0:numUseMesh:%d indexUseMesh:%d\r\n", mainCount, mainIndex);
  debugTrace("1:numUseMesh:%d indexUseMesh:%d\r\n", hasLod ? file.u16(lod + mdl::kLodSecondCountAt) : 0,
             hasLod ? file.u16(lod + mdl::kLodSecondIndexAt) : 0);
  debugTrace("2:numUseMesh:%d indexUseMesh:%d\r\n", hasLod ? file.u16(lod + mdl::kLodThirdCountAt) : 0,
             hasLod ? file.u16(lod + mdl::kLodThirdIndexAt) : 0);

  for (uint32_t m = mainIndex; m < mainIndex + mainCount; ++m) {
    if (const char* problem = meshProblem(m)) {
      debugTrace("CQorinModel::draw mesh(%d) skip: %hs out of range\r\n", m, problem);
      continue;
    }
    buildJointTable(owner, slot, m);
    setShaderConstant("g_JointMatrixArray", kJointMatrixArrayId, g_jointTable, kJointRegisters);
    drawMesh(owner, slot, phase, m);
  }
}

void CQorinModel::drawMesh(ModelOwner& owner, int slot, uint32_t phase, uint32_t mesh) {
  Device* device = resourceDevice();
  if (!hasData() || !prepared_ || !device) return;
  debugTrace("CQorinModel::drawMesh(%d)\r\n", mesh);
  if (const char* problem = meshProblem(mesh)) {
    debugTrace("CQorinModel::draw mesh(%d) skip: %hs out of range\r\n", mesh, problem);
    return;
  }
  const ByteView file = bytes();
  const size_t at = layout_.meshesAt + size_t(mesh) * mdl::kMeshSize;

  // The element list ends at the first stream byte with its top bit set, or
  // after the record's 17 entries.
  D3DVERTEXELEMENT9 elements[mdl::kDeclEntries + 1];
  uint32_t n = 0;
  const ByteView record = layout_.decls.sub(size_t(mesh) * mdl::kDeclRecordSize, mdl::kDeclRecordSize);
  for (; n < mdl::kDeclEntries; ++n) {
    const size_t e = n * mdl::kDeclEntrySize;
    const uint8_t stream = record.u8(e);
    if (stream & 0x80) break;
    elements[n].Stream = stream;
    elements[n].Offset = record.u8(e + 1);
    elements[n].Type = mdl::declType(record.u8(e + 2));
    elements[n].Method = 0;
    elements[n].Usage = mdl::declUsage(record.u8(e + 3));
    elements[n].UsageIndex = record.u8(e + 4);
  }
  elements[n] = D3DDECL_END;
  VertexDeclaration* declaration = nullptr;
  HRESULT hr = device->CreateVertexDeclaration(elements, &declaration);
  if (FAILED(hr)) debugTrace("FAILED CreateVertexDeclaration hr:%08X\r\n", hr);

  const uint32_t materialIndex = file.u16(at + mdl::kMeshMaterialAt);
  int stain = 0;
  if (!materials_[materialIndex]) {
    auto material = std::make_unique<CQorinMaterial>();
    const std::string baseName(layout_.string(file.u32(layout_.materialsAt + size_t(materialIndex) * 4)));
    debugTrace("Material BaseName = (%hs)\r\n", baseName.c_str());
    std::string path = baseName;
    const size_t slash = baseName.rfind('/');
    const std::string fileName = slash == std::string::npos ? baseName : baseName.substr(slash + 1);
    owner.resolveMaterialPath(path, slot, fileName.c_str());
    material->load(path);
    stain = owner.getStainId(slot);
    materials_[materialIndex] = std::move(material);
  }
  CQorinMaterial* material = materials_[materialIndex].get();
  material->prepare(stain);

  hr = device->SetVertexDeclaration(declaration);
  if (FAILED(hr)) debugTrace("FAILED SetVertexDeclaration hr:%08X\r\n", hr);
  uint32_t offsets[3], strides[3];
  for (int s = 0; s < 3; ++s) {
    offsets[s] = file.u32(at + mdl::kMeshStreamOffsetAt + 4 * s);
    strides[s] = file.u8(at + mdl::kMeshStrideAt + s);
  }
  if (strides[0]) debugTrace("StreamSource0: %d(%d)\r\n", offsets[0], strides[0]);
  if (strides[1]) debugTrace("StreamSource1: %d(%d)\r\n", offsets[1], strides[1]);
  if (strides[2]) debugTrace("StreamSource2: %d(%d)\r\n", offsets[2], strides[2]);
  device->SetStreamSource(0, vertexBuffer_, offsets[0], strides[0]);
  device->SetStreamSource(1, vertexBuffer_, offsets[1], strides[1]);
  device->SetStreamSource(2, strides[2] ? vertexBuffer_ : nullptr, offsets[2], strides[2]);
  device->SetIndices(indexBuffer_);

  material->bind(phase);

  const uint32_t vertices = file.u32(at + mdl::kMeshVertexCountAt);
  const uint32_t first = file.u16(at + mdl::kMeshFirstSubmeshAt), count = file.u16(at + mdl::kMeshSubmeshCountAt);
  for (uint32_t s = first; s < first + count; ++s) {
    const size_t sat = layout_.submeshesAt + size_t(s) * mdl::kSubmeshSize;
    const uint32_t startIndex = file.u32(sat), indexCount = file.u32(sat + 4), mask = file.u32(sat + 8);
    if (mask != 0 && (mask & attributeMask) != mask) continue;
    debugTrace(
        "DrawIndexedPrimitive BaseVertexIndex:%d MinVertexIndex:%d NumVertices:%d startIndex:%d primCount:%d "
        "(numIndex:%d)\r\n",
        0, 0, vertices, startIndex, indexCount / 3, indexCount);
    hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, startIndex, indexCount / 3);
    if (FAILED(hr)) debugTrace("FAILED DrawIndexedPrimitive hr:%08X\r\n", hr);
  }

  for (uint32_t s = 0; s < 3; ++s) device->SetStreamSource(s, nullptr, 0, 0);
  device->SetIndices(nullptr);
  device->SetVertexDeclaration(nullptr);
  material->unbindShaders();
  material->unbindSamplers();
  if (declaration) declaration->Release();
}

}  // namespace qorin
