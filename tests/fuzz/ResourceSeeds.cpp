/*
 * Writes the resource targets' seeds: a quad model, a material, a shader package with one vertex
 * and one pixel shader, a texture, a staining template and key bytes, joined in ResourcePart
 * order. The material names the texture path the targets serve plus one path that is not served.
 * Its sampler, constant and key ids match the ones the package declares. Two seeds are written
 * that differ only in the texture: an 8x8 A8R8G8B8 one and a 16x8 DXT5 one.
 */
#include "ResourceSeeds.h"

#include "../resource/ModelFixtures.h"
#include "FuzzSupport.h"
#include "platform/shader/ShaderAssembler.h"
#include "resource/CQorinMaterial.h"
#include "resource/CQorinModel.h"
#include "resource/StainingTemplate.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/resource/TexWriter.h"

namespace qorin::fuzz {

void writeResourceSeeds(const char* folder) {
  std::vector<std::vector<uint8_t>> parts(kResourcePartCount);
  parts[kResourceModel] = tools::buildModelFile(test::quadModel());

  tools::MtrlDef material;
  material.shaderPack = "f.shpk";
  material.texturePaths = {kResourceTexturePath, "chara/f/missing.tex"};
  // The second sampler's id, kResourceDiffuseId + 1, is not among the package's samplers, which
  // list only kResourceDiffuseId.
  material.samplers = {{kResourceDiffuseId, 0, 0}, {kResourceDiffuseId + 1, 0, 1}};
  material.constants = {{kResourceTintId, {0.5f, 1, 1, 1}}};
  material.keys = {{kResourceSwitchKey, 2}};
  tools::RowTable rows;
  for (int r = 0; r < 16; ++r) {
    // Each cell is 0x3C00 plus its position, so every cell differs: row 2, column 3 gives 0x3C00 +
    // 35 = 0x3C23. Stain words step by 0x41 per row, so row 2 gets 0x82.
    for (int c = 0; c < 16; ++c) rows.rows[r][c] = uint16_t(0x3C00 + r * 16 + c);
    rows.stainWords[r] = uint16_t(r * 0x41);
  }
  material.rowTable = rows;
  parts[kResourceMaterial] = tools::writeMtrl(material);

  tools::ShpkDef package;
  package.vertexShaders.push_back({shader::assembleOrThrow("vs_3_0\ndcl_position v0\ndcl_texcoord v1\n"
                                                          "dcl_position o0\ndcl_texcoord o1\n"
                                                          "dp4 o0.x, v0, c0\ndp4 o0.y, v0, c1\ndp4 o0.z, v0, c2\n"
                                                          "mov o0.w, v0.w\nmov o1, v1\n"),
                                   {{"g_JointMatrixArray", kJointMatrixArrayId, 0, 192}},
                                   {}});
  package.pixelShaders.push_back({shader::assembleOrThrow("ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\n"
                                                         "texld r0, v0, s0\nmul oC0, r0, c0\n"),
                                  {{"g_MarerialParameter", kMaterialParameterId, 0, 1}},
                                  {{"g_SamplerDiffuse", kResourceDiffuseId, 0, 1}}});
  package.materialBlockSize = 16;
  package.materialParams = {{kResourceTintId, 0, 16}};
  package.keys[0] = {{kResourceSwitchKey, 1}, {kResourceSwitchKey + 1, 0}};
  package.keys[2] = {{0x77, 5}};
  package.nodes.push_back({});
  // The second node's key values come from switch value 2, the value the material sets, while the
  // package's default for that key is 1; the first node is left empty.
  tools::ShpkNodeDef chosen;
  chosen.keyValues = tools::nodeKeyValues(package, {{kResourceSwitchKey, 2}});
  // Every pass slot of the node points at pass index 0.
  chosen.passIndices.fill(0);
  package.nodes.push_back(chosen);
  parts[kResourcePackage] = tools::writeShpk(package);

  parts[kResourceTexture] = tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 200, 100, 40, 255, true));
  tools::StmDef stm;
  stm.keys = {{0x41, 0}};
  stm.templates.resize(1);
  for (auto& entry : stm.templates[0])
    for (auto& half : entry) half = 0x3800;
  parts[kResourceStaining] = tools::writeStm(stm);
  // The key bytes sit in the last part, so they take whatever remains of the input once it is
  // split.
  parts[kResourceKeys] = {1, 2, 0, 1};
  fuzz::writeSeed(folder, "quads", fuzz::joinParts(parts));
  // Only the texture part is replaced; the other parts are reused as written for the first seed.
  parts[kResourceTexture] = tools::writeTex(tools::solidTexture(tex::kFormatDXT5, 16, 8, 10, 20, 30, 40, true));
  fuzz::writeSeed(folder, "dxt", fuzz::joinParts(parts));
}

}  // namespace qorin::fuzz
