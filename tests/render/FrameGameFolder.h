#pragma once
// Game folders for the frame, built with our writers: flat body models whose
// one material uses a small shader package that shows every render phase.
// Phase 2 writes kNormalColour into the normal texture; phase 6 reads the
// normal texture's centre through "g_SamplerGBuffer"; phase 10 blends
// kOverlayColour over it at half strength. A pixel of the model therefore ends
// as kShadedColour, and only when all three phases ran in order.
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chara/CharaPaths.h"
#include "chara/HumanIds.h"
#include "chara/HumanParams.h"
#include "platform/math/MathTypes.h"
#include "platform/shader/ShaderAssembler.h"
#include "resource/TexFormat.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/resource/MdlWriter.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {

constexpr Vector4 kNormalColour{0.25f, 0.5f, 0.75f, 1.0f};
constexpr Vector4 kOverlayColour{1.0f, 0.0f, 0.0f, 0.5f};
// kOverlayColour * 0.5 + kNormalColour * 0.5.
constexpr Vector4 kShadedColour{0.625f, 0.25f, 0.375f, 1.0f};
constexpr uint32_t kBackgroundArgb = 0xFFC0ECE0;

constexpr const char* kFrameMaterialName = "chara/common/material/mt_frame_a.mtrl";

inline tools::ShpkDef frameShaderPackage() {
  tools::ShpkDef def;
  // Clip position from the transposed view x projection of the camera block.
  tools::ShpkShaderDef vs;
  vs.tokens = shader::assembleOrThrow(
      "vs_2_0\ndcl_position v0\n"
      "dp4 oPos.x, v0, c6\ndp4 oPos.y, v0, c7\ndp4 oPos.z, v0, c8\ndp4 oPos.w, v0, c9\n");
  vs.constants = {{"g_CameraParameter", 0xF0BAD919, 0, 28}};
  def.vertexShaders = {vs};

  tools::ShpkShaderDef normal;
  normal.tokens = shader::assembleOrThrow("ps_2_0\ndef c0, 0.25, 0.5, 0.75, 1\nmov oC0, c0\n");
  tools::ShpkShaderDef gbuffer;
  gbuffer.tokens = shader::assembleOrThrow(
      "ps_2_0\ndef c0, 0.5, 0.5, 0, 0\ndcl_2d s0\nmov r1, c0\ntexld r0, r1, s0\nmov oC0, r0\n");
  gbuffer.samplers = {{"g_SamplerGBuffer", 0xEBBB29BD, 0, 1}};
  tools::ShpkShaderDef overlay;
  overlay.tokens = shader::assembleOrThrow("ps_2_0\ndef c0, 1, 0, 0, 0.5\nmov oC0, c0\n");
  def.pixelShaders = {normal, gbuffer, overlay};

  tools::ShpkNodeDef node;
  node.passIndices.fill(0);
  node.passIndices[6] = 1;
  node.passIndices[10] = 2;
  node.passes = {{0, 0}, {0, 1}, {0, 2}};
  def.nodes = {node};
  return def;
}

// A flat rectangle facing +z (the camera's side at yaw 0), split into
// columns x rows quads, its bounding box the rectangle itself.
inline tools::MdlDef frameBodyModel(float x0, float x1, float y0, float y1, int columns = 1, int rows = 1) {
  tools::MdlDef def;
  def.materials = {kFrameMaterialName};
  def.bones = {"j_root"};
  std::array<int16_t, 64> table{};
  def.boneTables = {table};
  def.boundingBoxes = {{x0, y0, 0, 1, x1, y1, 0, 1}};
  auto& lod = def.lods[0];
  lod.mainIndex = 0;
  lod.mainCount = 1;
  lod.secondIndex = 1;
  lod.thirdIndex = 1;
  tools::MdlMesh mesh;
  mesh.vertexCount = static_cast<uint32_t>((columns + 1) * (rows + 1));
  mesh.streamOffsets = {0, 0, 0};
  mesh.strides = {12, 0, 0};
  mesh.elements = {{0, 0, 2, 0, 0}};  // float3 position
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      const float xyz[3] = {x0 + (x1 - x0) * c / columns, y1 - (y1 - y0) * r / rows, 0.0f};
      const auto* raw = reinterpret_cast<const uint8_t*>(xyz);
      lod.vertexData.insert(lod.vertexData.end(), raw, raw + sizeof(xyz));
    }
  // Counter-clockwise as seen from +z, so the frame's clockwise culling keeps them.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const uint16_t tl = static_cast<uint16_t>(r * (columns + 1) + c), tr = tl + 1;
      const uint16_t bl = static_cast<uint16_t>(tl + columns + 1), br = bl + 1;
      lod.indices.insert(lod.indices.end(), {tl, bl, tr, tr, bl, br});
    }
  mesh.materialIndex = 0;
  mesh.firstSubmesh = 0;
  mesh.submeshCount = 1;
  def.meshes = {mesh};
  def.submeshes = {{0, static_cast<uint32_t>(lod.indices.size()), 0}};
  return def;
}

// The package, the tile textures and the material at every path given.
inline void addFrameCommonFiles(tools::ArchiveWriter& writer, const std::set<std::string>& materialPaths,
                                uint8_t tileRed = 200) {
  writer.addStandard("shader/shpk/character.shpk", tools::writeShpk(frameShaderPackage()));
  tools::MtrlDef material;
  material.shaderPack = "character.shpk";
  for (const std::string& path : materialPaths) writer.addStandard(path, tools::writeMtrl(material));
  writer.addTexture("chara/common/texture/-tile_d.tex",
                    tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 256, 256, tileRed, 180, 160, 255)));
  writer.addTexture("chara/common/texture/-tile_n.tex",
                    tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 256, 256, 128, 128, 255, 255)));
}

// Monster m0001 body b0001: a rectangle 0.8 wide and 1.6 high standing on y = 0.
inline MonsterParams addFrameMonster(tools::ArchiveWriter& writer, uint8_t tileRed = 200) {
  MonsterParams block;
  block.modelId = 1;
  block.bodyId = 1;
  tools::addModel(writer, monsterModelPath(block), frameBodyModel(-0.4f, 0.4f, 0.0f, 1.6f));
  addFrameCommonFiles(writer, {kFrameMaterialName}, tileRed);
  return block;
}

// A human of race 6 (which has a tail) wearing all ten pieces: thirteen model
// slots, each a strip of the body of columns x rows quads. Its ids are
// derived as the frame derives them (no race tables in the folder).
inline HumanParams addFrameHuman(tools::ArchiveWriter& writer, int columns = 1, int rows = 1,
                                 uint8_t facePaint = 0) {
  HumanParams block;
  block.customize[kCustomizeRace] = 6;
  block.customize[kCustomizeSex] = 0;
  block.customize[kCustomizeBodyType] = 1;
  block.customize[kCustomizeTribe] = 11;
  block.customize[kCustomizeFace] = 1;
  block.customize[kCustomizeHairstyle] = 1;
  block.customize[kCustomizeTail] = 1;
  block.customize[kCustomizeFacePaint] = facePaint;
  for (int slot = 0; slot < kHumanVariantSlots; ++slot) {
    block.equipment[slot].setId = static_cast<uint16_t>(slot + 1);
    block.equipment[slot].variant = 1;
  }
  HumanParams derived = block;
  deriveHumanIds(derived);
  std::set<std::string> materials;
  for (int slot = 0; slot < kHumanEquipmentSlots; ++slot) {
    const std::string path = humanModelPath(derived, slot);
    if (path.empty()) continue;
    // Thirteen horizontal bands from the feet (slot 0 on top) up to 1.6.
    const float y1 = 1.6f - 0.12f * slot, y0 = y1 - 0.12f;
    tools::addModel(writer, path, frameBodyModel(-0.4f, 0.4f, y0, y1, columns, rows));
    materials.insert(humanMaterialPath(derived, slot, kFrameMaterialName));
  }
  addFrameCommonFiles(writer, materials);
  return block;
}

// The human's model paths, to check that all thirteen slots are filled.
inline int humanModelCount(const HumanParams& block) {
  HumanParams derived = block;
  deriveHumanIds(derived);
  int n = 0;
  for (int slot = 0; slot < kHumanEquipmentSlots; ++slot) n += !humanModelPath(derived, slot).empty();
  return n;
}

}  // namespace qorin::test
