#pragma once
// A small model built with our writer: two quads in clip space, each its own
// mesh with its own material. The left quad (mesh 0) is always drawn; the
// right one (mesh 1) only while attribute "atr_right" is on. Shape "shp_cut"
// turns the left quad's second triangle into a point.
#include <cstring>

#include "tools/resource/MdlWriter.h"

namespace qorin::test {

inline void putFloats(std::vector<uint8_t>& out, std::initializer_list<float> values) {
  for (float f : values) {
    uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    out.insert(out.end(), raw, raw + 4);
  }
}

inline tools::MdlDef quadModel() {
  tools::MdlDef def;
  def.attributes = {"atr_other", "atr_right"};
  def.materials = {"/mt_left.mtrl", "/mt_right.mtrl"};
  def.bones = {"j_root", "j_unknown"};
  std::array<int16_t, 64> table{};
  table[1] = 1;
  table[2] = -1;
  table[3] = 7;  // past the bone names
  def.boneTables = {table};
  def.boundingBoxes = {{-1, -0.5f, 0.5f, 1, 1, 0.5f, 0.5f, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};

  auto& lod = def.lods[0];
  lod.mainIndex = 0;
  lod.mainCount = 2;
  lod.secondIndex = 2;
  lod.thirdIndex = 2;
  auto quad = [&](float x0, float x1) {
    tools::MdlMesh mesh;
    mesh.vertexCount = 4;
    mesh.streamOffsets = {static_cast<uint32_t>(lod.vertexData.size()), static_cast<uint32_t>(lod.vertexData.size() + 48), 0};
    mesh.strides = {12, 8, 0};
    mesh.elements = {{0, 0, 2, 0, 0}, {1, 0, 1, 4, 0}};  // float3 position; float2 texcoord
    putFloats(lod.vertexData, {x0, 0.5f, 0.5f, x1, 0.5f, 0.5f, x0, -0.5f, 0.5f, x1, -0.5f, 0.5f});
    putFloats(lod.vertexData, {0, 0, 1, 0, 0, 1, 1, 1});
    return mesh;
  };
  tools::MdlMesh left = quad(-0.9f, -0.1f);
  left.materialIndex = 0;
  left.firstSubmesh = 0;
  left.submeshCount = 1;
  tools::MdlMesh right = quad(0.1f, 0.9f);
  right.materialIndex = 1;
  right.firstSubmesh = 1;
  right.submeshCount = 1;
  def.meshes = {left, right};
  lod.indices = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};
  def.submeshes = {{0, 6, 0}, {6, 6, 0x2}};
  def.shapes = {{"shp_other", {0, 0, 0}, {0, 0, 0}}, {"shp_cut", {0, 0, 0}, {1, 0, 0}}};
  def.shapeMeshes = {{0, 3, 0}};
  def.shapeValues = {{3, 0}, {4, 0}, {5, 0}};
  return def;
}

}  // namespace qorin::test
