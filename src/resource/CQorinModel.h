#pragma once
// A ".mdl" model: meshes with their vertex layouts, index and vertex data,
// materials by name, submeshes switched by attributes, shapes that rewrite
// indices, and bone tables that map each mesh's bone slots to named bones.
// Buffers and materials are made at the first draw; only the first level of
// detail is drawn.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"
#include "resource/CQorinBuffer.h"
#include "resource/CQorinMaterial.h"
#include "resource/MdlFormat.h"
#include "resource/ModelOwner.h"

namespace qorin {

constexpr uint32_t kJointMatrixArrayId = 0x88AA546A;
constexpr uint32_t kWorldViewMatrixId = 0x76BB3DC0;
constexpr uint32_t kJointRegisters = mdl::kBoneTableEntries * 3;

class CQorinModel : public CQorinBuffer {
 public:
  CQorinModel() = default;
  ~CQorinModel() override;

  void release() override;

  // Lays the tables out from the bytes (once).
  void prepare();
  // 1 when the name was found and its bit set or cleared; 0 otherwise.
  int setAttribute(const char* name, bool on);
  int setShape(const char* name, bool on);
  // Copies box `index` (four floats minimum, four maximum); 0 without bytes
  // or when the box is not in the file.
  int getBoundingBox(uint32_t index, float out[8]) const;
  void draw(ModelOwner& owner, int slot, uint32_t phase);
  void drawMesh(ModelOwner& owner, int slot, uint32_t phase, uint32_t mesh);

  bool prepared() const { return prepared_; }
  const mdl::Layout& layout() const { return layout_; }
  CQorinMaterial* material(uint32_t slot) const { return slot < materials_.size() ? materials_[slot].get() : nullptr; }
  // The material of a slot as the first draw of a mesh using it loads it
  // (its path from the owner, its textures, the owner's stain), loaded now
  // when no draw has; null for a slot the model does not have. Needs no
  // device: the export takes a character's materials this way.
  CQorinMaterial* loadMaterial(ModelOwner& owner, int slot, uint32_t materialSlot);
  gfx::VertexBuffer* vertexBuffer() const { return vertexBuffer_; }
  gfx::IndexBuffer* indexBuffer() const { return indexBuffer_; }
  // The joint table of the last mesh drawn: 64 joints of three float4 rows.
  static const float* jointTable();

  // What a draw decides from the bytes, without the device:
  // why mesh m can't be drawn, or null when it can;
  const char* meshProblem(uint32_t m) const;
  // the mesh's vertex elements, ended by D3DDECL_END (out holds
  // mdl::kDeclEntries + 1); returns their number;
  uint32_t vertexElements(uint32_t mesh, gfx::D3DVERTEXELEMENT9* out) const;
  // the switched-on shapes applied to a copy of the LOD-0 indices;
  void applyShapes(uint8_t* indices, uint32_t indexBytes) const;
  // the joint table of a mesh from the owner's bones (into jointTable()).
  void buildJointTable(ModelOwner& owner, int slot, uint32_t mesh);
  // LOD 0's buffer sizes, cut to the bytes (after prepare).
  uint32_t vertexBufferBytes() const { return vertexBufferSize_; }
  uint32_t indexBufferBytes() const { return indexBufferSize_; }

  bool visible = true;
  uint32_t attributeMask = 0xFFFFFFFF;
  uint32_t shapeMask = 0;

 private:
  void createBuffers(int slot);
  // Makes and loads the material of a slot that has none; returns the stain
  // its first preparation takes.
  int createMaterial(ModelOwner& owner, int slot, uint32_t materialSlot);
  // The mesh's vertex declaration, made once and reused.
  gfx::VertexDeclaration* meshDeclaration(gfx::Device& device, uint32_t mesh);

  bool prepared_ = false;
  mdl::Layout layout_;
  uint32_t vertexBufferSize_ = 0, indexBufferSize_ = 0;  // LOD 0, cut to the bytes
  gfx::VertexBuffer* vertexBuffer_ = nullptr;
  gfx::IndexBuffer* indexBuffer_ = nullptr;
  std::array<std::unique_ptr<CQorinMaterial>, mdl::kMaterialSlots> materials_;
  std::vector<gfx::RefPtr<gfx::VertexDeclaration>> declarations_;  // by mesh
};

}  // namespace qorin
