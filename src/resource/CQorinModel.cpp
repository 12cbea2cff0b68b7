/*
 * Turns a model file into draws on the resource device. prepare lays out the file and sizes the
 * vertex and index buffers from the first LOD, and the first draw makes the device buffers from
 * those bytes, writing the enabled shapes into the indices. draw walks the first LOD's main
 * meshes: each one is checked against the ranges its record names, its bone table is filled into
 * the shared joint table from the owner's joints and the stored world-view rows and uploaded, and
 * drawMesh then binds the streams and the mesh's material and draws every submesh whose attributes
 * are all enabled. Materials are made per material index when first needed, with the owner's stain
 * for the slot. release frees the device objects, materials, declarations and layout before the
 * base.
 */
#include "resource/CQorinModel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Trace.h"
#include "resource/FileProblems.h"
#include "platform/gfx/DeviceCheck.h"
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

// Shared by every model; it holds whatever the last buildJointTable call wrote, so it has to be
// uploaded before the next mesh is built, as draw does.
const float* CQorinModel::jointTable() { return g_jointTable; }

CQorinModel::~CQorinModel() { CQorinModel::release(); }

// Clearing prepared_ makes the next draw lay the file out again.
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
  declarations_.clear();
  layout_ = mdl::Layout{};
  vertexBufferSize_ = indexBufferSize_ = 0;
  CQorinBuffer::release();
}

void CQorinModel::prepare() {
  if (!hasData() || prepared_) return;
  // A layout cut short is drawn as far as it goes, but the file is named.
  if (!mdl::parseLayout(bytes(), layout_) || layout_.damaged) noteFileProblem(name(), FileProblem::Damaged);
  declarations_.clear();
  // One declaration slot per mesh, filled when the mesh is first drawn.
  declarations_.resize(layout_.meshCount);
  if (layout_.lodCount > 0) {
    const mdl::Layout::Lod lod = layout_.lod(0);
    // Sizes are clamped to the bytes the file actually holds: a LOD that declares 4096 vertex
    // bytes over 3000 present gives 3000. With no LOD both stay 0, as release left them.
    vertexBufferSize_ = std::min<uint32_t>(lod.vertexBufferSize, static_cast<uint32_t>(layout_.vertexData[0].size()));
    indexBufferSize_ = std::min<uint32_t>(lod.indexBufferSize, static_cast<uint32_t>(layout_.indexData[0].size()));
  }
  prepared_ = true;
  visible = true;
}

int CQorinModel::setAttribute(const char* name, bool on) {
  if (!hasData() || !prepared_ || !name) return 0;
  for (uint32_t i = 0; i < layout_.attributeCount; ++i) {
    if (layout_.string(layout_.attributeName(i)) != name) continue;
    // Attribute i uses bit i % 32, so attributes 1 and 33 share a bit; the first attribute with a
    // matching name is the one set.
    const uint32_t bit = 1u << (i % 32);
    attributeMask = on ? (attributeMask | bit) : (attributeMask & ~bit);
    return 1;
  }
  return 0;
}

// The shape mask is read only when the index buffer is made, in createBuffers, so a change reaches
// the drawn indices only once that buffer is made again.
int CQorinModel::setShape(const char* name, bool on) {
  if (!hasData() || !prepared_ || !name) return 0;
  for (uint32_t i = 0; i < layout_.shapeCount; ++i) {
    if (layout_.string(layout_.shape(i).name) != name) continue;
    const uint32_t bit = 1u << (i % 32);
    shapeMask = on ? (shapeMask | bit) : (shapeMask & ~bit);
    return 1;
  }
  return 0;
}

// Fills eight floats from box index; returns 0 with no data or when index is not below boxCount.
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
  const ByteView box = layout->boundingBox(index);
  for (int i = 0; i < 8; ++i) out[i] = box.f32(size_t(i) * 4);
  return 1;
}

// Returns the name of the first check that fails, or null when every range holds. Sums are taken
// in 64 bits so they cannot wrap. With 6000 index bytes there are 3000 indices, so a submesh
// starting at 2900 with 150 indices fails as "index range".
const char* CQorinModel::meshProblem(uint32_t m) const {
  if (m >= layout_.meshCount) return "mesh";
  if (!layout_.decls.has(size_t(m) * mdl::kDeclRecordSize, mdl::kDeclRecordSize)) return "vertex declaration";
  const mdl::Layout::Mesh mesh = layout_.mesh(m);
  if (mesh.material >= mdl::kMaterialSlots || mesh.material >= layout_.materialCount) return "material";
  if (mesh.boneTable >= layout_.boneTableCount) return "bone table";
  const uint32_t first = mesh.firstSubmesh, count = mesh.submeshCount;
  if (first + count > layout_.submeshCount) return "submesh";
  const uint64_t indexCount = indexBufferSize_ / 2;
  for (uint32_t s = first; s < first + count; ++s) {
    const mdl::Layout::Submesh submesh = layout_.submesh(s);
    if (uint64_t(submesh.firstIndex) + submesh.indexCount > indexCount) return "index range";
  }
  for (int stream = 0; stream < 3; ++stream) {
    const uint64_t offset = mesh.streamOffset[stream], stride = mesh.stride[stream];
    // A stream with stride 0 is unused and is not checked.
    if (stride && offset + uint64_t(mesh.vertexCount) * stride > vertexBufferSize_) return "vertex stream";
  }
  return nullptr;
}

// Needs a device; draw checks for one before calling. Each buffer is made only while its pointer
// is null, so a failed creation is tried again on the next draw.
void CQorinModel::createBuffers(int slot) {
  Device* device = resourceDevice();
  if (!vertexBuffer_) {
    debugTrace("CQorinModel::draw pos(%d)\r\n", slot);
    HRESULT hr = device->CreateVertexBuffer(vertexBufferSize_, 0, 0, D3DPOOL_DEFAULT, &vertexBuffer_, nullptr);
    checkDeviceCall(hr, "CreateVertexBuffer");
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
    checkDeviceCall(hr, "CreateIndexBuffer");
    if (indexBuffer_) {
      void* dst = nullptr;
      hr = indexBuffer_->Lock(0, 0, &dst, 0);
      if (FAILED(hr) || !dst) {
        debugTrace("FAILED IndexBuffer Lock hr:%08X\r\n", hr);
      } else {
        std::memcpy(dst, layout_.indexData[0].data(), indexBufferSize_);
        // Shapes are written into the device copy only; layout_'s index bytes stay as in the file.
        applyShapes(static_cast<uint8_t*>(dst), indexBufferSize_);
      }
      indexBuffer_->Unlock();
    }
  }
}

// Each enabled shape's values write a 16-bit vertex number at indexOffset + index: offset 1200
// with index 5 writes index 1205, at bytes 2410 and 2411.
void CQorinModel::applyShapes(uint8_t* indices, uint32_t indexBytes) const {
  const uint32_t indexCount = indexBytes / 2;
  // Shapes rewrite single indices; entries that point outside their tables
  // or the buffer are passed over.
  for (uint32_t s = 0; s < layout_.shapeCount; ++s) {
    if (!(shapeMask & (1u << (s % 32)))) continue;
    const mdl::Layout::Shape shape = layout_.shape(s);
    const uint32_t firstMesh = shape.firstMesh, meshCount = shape.meshCount;
    for (uint32_t sm = firstMesh; sm < firstMesh + meshCount && sm < layout_.shapeMeshCount; ++sm) {
      const mdl::Layout::ShapeMesh shapeMesh = layout_.shapeMesh(sm);
      const uint64_t first = shapeMesh.firstValue, count = shapeMesh.valueCount;
      for (uint64_t v = first; v < first + count && v < layout_.shapeValueCount; ++v) {
        const mdl::Layout::ShapeValue value = layout_.shapeValue(static_cast<uint32_t>(v));
        const uint64_t target = uint64_t(shapeMesh.indexOffset) + value.index;
        if (target < indexCount) std::memcpy(indices + target * 2, &value.vertex, 2);
      }
    }
  }
}

// Every one of the bone table's entries gets a slot: an entry that is negative or past boneCount,
// or a bone the owner does not know, keeps the identity joint, so that slot holds the stored
// matrix alone.
void CQorinModel::buildJointTable(ModelOwner& owner, int slot, uint32_t mesh) {
  // The world matrix: the three world-view rows the frame stored, completed
  // with (0, 0, 0, 1) and transposed back.
  Matrix stored;
  std::memset(stored.m, 0, sizeof(stored.m));
  // Without a stored world-view constant the first three rows stay zero.
  if (const std::vector<float>* wv = findShaderConstant(kWorldViewMatrixId))
    std::memcpy(stored.m, wv->data(), std::min<size_t>(wv->size(), 12) * sizeof(float));
  stored.m[3][0] = stored.m[3][1] = stored.m[3][2] = 0.0f;
  stored.m[3][3] = 1.0f;
  Matrix world;
  matrixTranspose(world, stored);

  const uint32_t table = layout_.mesh(mesh).boneTable;
  for (uint32_t k = 0; k < mdl::kBoneTableEntries; ++k) {
    const int16_t entry = layout_.boneTableEntry(table, k);
    Matrix joint;  // identity
    if (entry >= 0 && uint32_t(entry) < layout_.boneCount) {
      const std::string_view name = layout_.string(layout_.boneName(uint32_t(entry)));
      const std::string boneName(name);
      const int bone = owner.findJoint(slot, boneName.c_str());
      if (bone >= 0) owner.getJointMatrix(slot, bone, joint);
    }
    Matrix skinned, transposed;
    matrixMultiply(skinned, joint, world);
    matrixTranspose(transposed, skinned);
    // Only the first three rows of the transposed product go in: entry k fills floats k * 12 to k
    // * 12 + 11, so entry 2 fills floats 24 to 35.
    std::memcpy(g_jointTable + k * 12, transposed.m, 12 * sizeof(float));
  }
}

void CQorinModel::draw(ModelOwner& owner, int slot, uint32_t phase) {
  if (!hasData()) return;
  if (!visible) {
    debugTrace("CQorinModel::draw pos(%d) draw skip\r\n", slot);
    return;
  }
  // Laid out on the first draw if needed; without a device nothing is drawn and no buffers are
  // made.
  if (!prepared_) prepare();
  if (!resourceDevice()) return;
  createBuffers(slot);

  const mdl::Layout::Lod lod = layout_.lodCount > 0 ? layout_.lod(0) : mdl::Layout::Lod{};
  const uint32_t mainIndex = lod.mainIndex, mainCount = lod.mainCount;
  debugTrace("0:numUseMesh:%d indexUseMesh:%d\r\n", mainCount, mainIndex);
  debugTrace("1:numUseMesh:%d indexUseMesh:%d\r\n", lod.secondCount, lod.secondIndex);
  debugTrace("2:numUseMesh:%d indexUseMesh:%d\r\n", lod.thirdCount, lod.thirdIndex);

  // Only the main meshes of the first LOD are drawn; the second and third counts are traced only.
  for (uint32_t m = mainIndex; m < mainIndex + mainCount; ++m) {
    if (const char* problem = meshProblem(m)) {
      debugTrace("CQorinModel::draw mesh(%d) skip: %hs out of range\r\n", m, problem);
      continue;
    }
    // Built and uploaded per mesh, just before the draw, because all meshes share one joint table.
    buildJointTable(owner, slot, m);
    setShaderConstant("g_JointMatrixArray", kJointMatrixArrayId, g_jointTable, kJointRegisters);
    drawMesh(owner, slot, phase, m);
  }
}

// The owner gets the material's full name and its part after the last '/', so "a/b/c.mtrl" gives
// "c.mtrl"; the returned stain is the owner's for this slot.
int CQorinModel::createMaterial(ModelOwner& owner, int slot, uint32_t materialIndex) {
  auto material = std::make_unique<CQorinMaterial>();
  const std::string baseName(layout_.string(layout_.materialName(materialIndex)));
  debugTrace("Material BaseName = (%hs)\r\n", baseName.c_str());
  std::string path = baseName;
  const size_t slash = baseName.rfind('/');
  const std::string fileName = slash == std::string::npos ? baseName : baseName.substr(slash + 1);
  owner.resolveMaterialPath(path, slot, fileName.c_str());
  material->load(path);
  materials_[materialIndex] = std::move(material);
  return owner.getStainId(slot);
}

CQorinMaterial* CQorinModel::loadMaterial(ModelOwner& owner, int slot, uint32_t materialIndex) {
  if (!hasData()) return nullptr;
  if (!prepared_) prepare();
  // Checked against the fixed slot count as well as the file's material count, since materials_
  // has a fixed size.
  if (materialIndex >= mdl::kMaterialSlots || materialIndex >= layout_.materialCount) return nullptr;
  if (!materials_[materialIndex]) {
    const int stain = createMaterial(owner, slot, materialIndex);
    materials_[materialIndex]->prepare(stain);
  }
  return materials_[materialIndex].get();
}

void CQorinModel::drawMesh(ModelOwner& owner, int slot, uint32_t phase, uint32_t mesh) {
  Device* device = resourceDevice();
  if (!hasData() || !prepared_ || !device) return;
  debugTrace("CQorinModel::drawMesh(%d)\r\n", mesh);
  if (const char* problem = meshProblem(mesh)) {
    debugTrace("CQorinModel::draw mesh(%d) skip: %hs out of range\r\n", mesh, problem);
    return;
  }
  const mdl::Layout::Mesh record = layout_.mesh(mesh);
  VertexDeclaration* declaration = meshDeclaration(*device, mesh);

  const uint32_t materialIndex = record.material;
  // A material that exists already gets stain 0; prepare applies a stain only when it first makes
  // the row texture, so the stain it was made with stays.
  int stain = 0;
  if (!materials_[materialIndex]) stain = createMaterial(owner, slot, materialIndex);
  CQorinMaterial* material = materials_[materialIndex].get();
  material->prepare(stain);

  HRESULT hr = device->SetVertexDeclaration(declaration);
  checkDeviceCall(hr, "SetVertexDeclaration");
  uint32_t offsets[3], strides[3];
  for (int s = 0; s < 3; ++s) {
    offsets[s] = record.streamOffset[s];
    strides[s] = record.stride[s];
  }
  if (strides[0]) debugTrace("StreamSource0: %d(%d)\r\n", offsets[0], strides[0]);
  if (strides[1]) debugTrace("StreamSource1: %d(%d)\r\n", offsets[1], strides[1]);
  if (strides[2]) debugTrace("StreamSource2: %d(%d)\r\n", offsets[2], strides[2]);
  device->SetStreamSource(0, vertexBuffer_, offsets[0], strides[0]);
  device->SetStreamSource(1, vertexBuffer_, offsets[1], strides[1]);
  // Streams 0 and 1 are always bound to the vertex buffer; stream 2 only when its stride is set.
  device->SetStreamSource(2, strides[2] ? vertexBuffer_ : nullptr, offsets[2], strides[2]);
  device->SetIndices(indexBuffer_);

  // bind runs after the material's textures are prepared and the streams are set, and uploads the
  // constants the chosen shaders read.
  material->bind(phase);

  const uint32_t vertices = record.vertexCount;
  const uint32_t first = record.firstSubmesh, count = record.submeshCount;
  for (uint32_t s = first; s < first + count; ++s) {
    const mdl::Layout::Submesh submesh = layout_.submesh(s);
    const uint32_t startIndex = submesh.firstIndex, indexCount = submesh.indexCount, mask = submesh.attributeMask;
    // A submesh mask of 0 is always drawn; otherwise every bit of it must be enabled, so mask
    // 0b101 is skipped while attributeMask is 0b100.
    if (mask != 0 && (mask & attributeMask) != mask) continue;
    debugTrace(
        "DrawIndexedPrimitive BaseVertexIndex:%d MinVertexIndex:%d NumVertices:%d startIndex:%d primCount:%d "
        "(numIndex:%d)\r\n",
        0, 0, vertices, startIndex, indexCount / 3, indexCount);
    // indexCount / 3 triangles are drawn, so one or two trailing indices are left out; the whole
    // mesh's vertex count is given as the vertex range.
    hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, startIndex, indexCount / 3);
    checkDeviceCall(hr, "DrawIndexedPrimitive");
  }

  // Streams, indices, shaders and sampler entries are cleared after each mesh so the next mesh or
  // material starts with none of this mesh's bindings.
  for (uint32_t s = 0; s < 3; ++s) device->SetStreamSource(s, nullptr, 0, 0);
  device->SetIndices(nullptr);
  device->SetVertexDeclaration(nullptr);
  material->unbindShaders();
  material->unbindSamplers();
}

// elements must hold kDeclEntries + 1 entries, as the end marker follows the last one read; the
// count returned leaves that marker out.
uint32_t CQorinModel::vertexElements(uint32_t mesh, D3DVERTEXELEMENT9* elements) const {
  // The element list ends at the first stream byte with its top bit set, or
  // after the record's 17 entries.
  uint32_t n = 0;
  const ByteView record = layout_.declRecord(mesh);
  for (; n < mdl::kDeclEntries; ++n) {
    const size_t e = n * mdl::kDeclEntrySize;
    const uint8_t stream = record.u8(e + mdl::kDeclStreamAt);
    if (stream & mdl::kDeclEndStreamBit) break;
    elements[n].Stream = stream;
    elements[n].Offset = record.u8(e + mdl::kDeclOffsetInStreamAt);
    // Types and usages in the file are converted by declType and declUsage; the method is always
    // 0.
    elements[n].Type = mdl::declType(record.u8(e + mdl::kDeclTypeAt));
    elements[n].Method = 0;
    elements[n].Usage = mdl::declUsage(record.u8(e + mdl::kDeclUsageAt));
    elements[n].UsageIndex = record.u8(e + mdl::kDeclUsageIndexAt);
  }
  elements[n] = D3DDECL_END;
  return n;
}

VertexDeclaration* CQorinModel::meshDeclaration(Device& device, uint32_t mesh) {
  // Made on the mesh's first draw and kept with the model; a failed creation
  // is tried again at the next draw.
  if (mesh < declarations_.size() && declarations_[mesh]) return declarations_[mesh].get();
  D3DVERTEXELEMENT9 elements[mdl::kDeclEntries + 1];
  vertexElements(mesh, elements);
  RefPtr<VertexDeclaration> declaration;
  HRESULT hr = device.CreateVertexDeclaration(elements, declaration.put());
  checkDeviceCall(hr, "CreateVertexDeclaration");
  if (mesh >= declarations_.size()) return declaration.get();  // not kept: the mesh count says there is none
  declarations_[mesh] = std::move(declaration);
  return declarations_[mesh].get();
}

}  // namespace qorin
