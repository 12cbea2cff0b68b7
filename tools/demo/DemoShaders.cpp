#include "tools/demo/DemoShaders.h"

#include <string>
#include <vector>

#include "platform/shader/ShaderAssembler.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/shader/SkinningAssembly.h"

namespace qorin::demo {
namespace {

// One vertex shader for every package: four-bone skinning through the joint
// matrices by relative addressing (each joint three registers, the mesh's
// 64 joints in c0 to c191), which bring the vertex into view space; then the
// projection from the camera block. Hands the pixel shaders the view-space
// normal, the texture coordinates and the clip position.
std::string skinnedVertexShader() {
  return R"(vs_3_0
def c220, 3, 1, 0, 0
dcl_position v0
dcl_blendweight v1
dcl_blendindices v2
dcl_normal v3
dcl_texcoord v4
dcl_position o0
dcl_texcoord o1.xyz
dcl_texcoord1 o2.xy
dcl_texcoord2 o3
)" + tools::fourJointBlendAssembly("v1", "v2", "c220") +
         R"(mov r4, v0
mov r4.w, c220.y
dp4 r5.x, r4, r1
dp4 r5.y, r4, r2
dp4 r5.z, r4, r3
mov r5.w, c220.y
dp4 r6.x, r5, c210
dp4 r6.y, r5, c211
dp4 r6.z, r5, c212
dp4 r6.w, r5, c213
mov o0, r6
dp3 r7.x, v3, r1
dp3 r7.y, v3, r2
dp3 r7.z, v3, r3
nrm r8.xyz, r7
mov o1.xyz, r8
mov o2.xy, v4
mov o3, r6
)";
}

// Phase 2: the view-space normal, packed into 0..1, alpha 1 where drawn.
const char* const kNormalPixelShader = R"(ps_3_0
def c20, 0.5, 1, 0, 0
dcl_texcoord v0.xyz
nrm r0.xyz, v0
mad r0.xyz, r0, c20.x, c20.x
mov r0.w, c20.y
mov oC0, r0
)";

// Constants and inputs every lit pixel shader declares.
const char* const kLitDeclarations = R"(
def c20, 0.5, -0.5, 1, 0
def c21, 0.9375, 0.03125, 0.125, 0.38
def c22, -0.36, 0.56, 0.75, 0
def c23, 2, -1, 6, 0.62
def c24, -0.192, 0.299, 0.935, 24
dcl_texcoord v0.xyz
dcl_texcoord1 v1.xy
dcl_texcoord2 v2
)";

// The start of every lit pixel shader: the normal of this pixel read back
// from the normal texture at the pixel's screen position (r2), and the light
// from a key light above left of the camera over an ambient floor (r3.x).
const char* const kLightFromNormalTexture = R"(
rcp r0.w, v2.w
mul r0.xy, v2, r0.w
mad r0.xy, r0, c20.xy, c20.x
mov r0.zw, c20.w
texld r1, r0, s0
mad r1.xyz, r1, c23.x, c23.y
nrm r2.xyz, r1
dp3_sat r3.x, r2, c22
mad r3.x, r3.x, c23.w, c21.w
)";

// The colour table row of this pixel: the index texture's alpha picks the
// row of the 4 x 16 table; r7 is the row's first texel (diffuse colour).
const char* const kTableRow = R"(
texld r5, v1, s2
mad r6.y, r5.w, c21.x, c21.y
mov r6.x, c21.z
mov r6.zw, c20.w
texld r7, r6, s3
)";

// Material tint, the frame's tile texture as fine detail, the light.
const char* const kFinishLit = R"(
mul r4.xyz, r4, c0
mul r8.xy, v1, c23.z
mov r8.zw, c20.w
texld r9, r8, s4
mul r4.xyz, r4, r9
mul r4.xyz, r4, r3.x
mov r4.w, c20.z
mov oC0, r4
)";

std::string litShader(const std::string& samplers, const std::string& body, bool table = false) {
  return "ps_3_0\n" + std::string(kLitDeclarations) + samplers + kLightFromNormalTexture + (table ? kTableRow : "") +
         body + kFinishLit;
}

// Phase 10: a highlight blended over phase 6, its strength in alpha: the
// material's highlight strength times a Blinn term; its colour the table
// row's second texel (specular colour) or white.
std::string highlightShader(bool table) {
  std::string s = "ps_3_0\n" + std::string(kLitDeclarations) + (table ? "dcl_2d s0\ndcl_2d s2\ndcl_2d s3\n" : "dcl_2d s0\n");
  s += kLightFromNormalTexture;
  s += "dp3_sat r3.y, r2, c24\npow r3.y, r3.y, c24.w\n";
  if (table) {
    s += kTableRow;
    s += "mov r6.x, c20.x\nmad r6.x, r6.x, c20.x, c21.z\ntexld r7, r6, s3\nmov r4.xyz, r7\n";
  } else {
    s += "mov r4.xyz, c20.z\n";
  }
  s += "mul r4.w, r3.y, c0.w\nmov oC0, r4\n";
  return s;
}

tools::ShpkResourceDef res(const char* name, uint32_t id, uint16_t reg, uint16_t count = 1) {
  return {name, id, reg, count};
}

tools::ShpkShaderDef vertexShader() {
  return {shader::assembleOrThrow(skinnedVertexShader()),
          {res("g_JointMatrixArray", kJointMatrixArray, 0, 192), res("g_CameraParameter", kCameraParameter, 192, 28)},
          {}};
}

tools::ShpkShaderDef pixelShader(const std::string& text, std::vector<tools::ShpkResourceDef> constants,
                                 std::vector<tools::ShpkResourceDef> samplers) {
  return {shader::assembleOrThrow(text), std::move(constants), std::move(samplers)};
}

const tools::ShpkResourceDef kMaterialConst = {"g_MarerialParameter", kMaterialParameter, 0, 1};
const tools::ShpkResourceDef kCustomizeConst = {"g_CustomizeParameter", kCustomizeParameter, 1, 9};
const tools::ShpkResourceDef kDecalConst = {"g_DecalColor", kDecalColor, 10, 1};
const tools::ShpkResourceDef kGBuffer = {"g_SamplerGBuffer", kSamplerGBuffer, 0, 1};
const tools::ShpkResourceDef kDiffuse = {"g_SamplerDiffuse", kSamplerDiffuse, 1, 1};
const tools::ShpkResourceDef kIndex = {"g_SamplerIndex", kSamplerIndex, 2, 1};
const tools::ShpkResourceDef kTable = {"g_SamplerTable", kSamplerTable, 3, 1};
const tools::ShpkResourceDef kTile = {"g_SamplerTileDiffuse", kSamplerTileDiffuse, 4, 1};
const tools::ShpkResourceDef kDecal = {"g_SamplerDecal", kSamplerDecal, 5, 1};

const char* const kFiveSamplers = "dcl_2d s0\ndcl_2d s1\ndcl_2d s2\ndcl_2d s3\ndcl_2d s4\n";
const char* const kThreeSamplers = "dcl_2d s0\ndcl_2d s1\ndcl_2d s4\n";

tools::ShpkShaderDef normalShader() { return pixelShader(kNormalPixelShader, {}, {}); }

tools::ShpkShaderDef highlight(bool table) {
  if (table) return pixelShader(highlightShader(true), {kMaterialConst}, {kGBuffer, kIndex, kTable});
  return pixelShader(highlightShader(false), {kMaterialConst}, {kGBuffer});
}

// Fixed keys in table 1 (default 0, so only a material's values match a
// node), the package's own key in table 2.
void addKeys(tools::ShpkDef& def, bool skin, uint32_t ownKey, uint32_t ownDefault) {
  for (const auto& k : kFixedKeys) def.keys[0].push_back({k[0], 0});
  if (skin) def.keys[0].push_back({kSkinKey, 0});
  if (ownKey) def.keys[1].push_back({ownKey, ownDefault});
}

void addNode(tools::ShpkDef& def, bool skin, uint32_t ownKey, uint32_t ownValue, uint32_t p2, uint32_t p6,
             uint32_t p10) {
  std::vector<std::pair<uint32_t, uint32_t>> values;
  for (const auto& k : kFixedKeys) values.push_back({k[0], k[1]});
  if (skin) values.push_back({kSkinKey, kSkinKeyValue});
  if (ownKey) values.push_back({ownKey, ownValue});
  tools::ShpkNodeDef node;
  node.keyValues = tools::nodeKeyValues(def, values);
  node.passIndices.fill(1);
  node.passIndices[2] = 0;
  node.passIndices[6] = 1;
  node.passIndices[10] = -1;  // the last pass
  node.passes = {{0, p2}, {0, p6}, {0, p10}};
  def.nodes.push_back(node);
}

void materialBlock(tools::ShpkDef& def) {
  def.materialBlockSize = 16;
  def.materialParams = {{kDiffuseColor, 0, 16}};
}

std::vector<uint8_t> characterPackage() {
  tools::ShpkDef def;
  materialBlock(def);
  def.vertexShaders = {vertexShader()};
  const std::string tableBody = "texld r4, v1, s1\nmul r4.xyz, r4, r7\n";
  const std::string plainBody = "texld r4, v1, s1\n";
  def.pixelShaders = {
      normalShader(),
      pixelShader(litShader(kFiveSamplers, tableBody, true), {kMaterialConst}, {kGBuffer, kDiffuse, kIndex, kTable, kTile}),
      highlight(true),
      pixelShader(litShader(kThreeSamplers, plainBody), {kMaterialConst}, {kGBuffer, kDiffuse, kTile}),
      highlight(false),
  };
  addKeys(def, false, kColourKey, kColourTable);
  addNode(def, false, kColourKey, kColourTable, 0, 1, 2);
  addNode(def, false, kColourKey, kColourPlain, 0, 3, 4);
  return tools::writeShpk(def);
}

std::vector<uint8_t> skinPackage() {
  tools::ShpkDef def;
  materialBlock(def);
  def.vertexShaders = {vertexShader()};
  // Skin: the texture times the character's skin colour (customize colour 0).
  const std::string body = "texld r4, v1, s1\nmul r4.xyz, r4, c1\n";
  // The face adds the face paint: the decal's alpha mixes in the decal colour.
  const std::string face = body + "texld r10, v1, s5\nlrp r4.xyz, r10.w, c10, r4\n";
  def.pixelShaders = {
      normalShader(),
      pixelShader(litShader(kThreeSamplers, body), {kMaterialConst, kCustomizeConst}, {kGBuffer, kDiffuse, kTile}),
      pixelShader(litShader(std::string(kThreeSamplers) + "dcl_2d s5\n", face), {kMaterialConst, kCustomizeConst, kDecalConst},
                  {kGBuffer, kDiffuse, kTile, kDecal}),
      highlight(false),
  };
  addKeys(def, true, kSkinPartKey, kSkinBody);
  addNode(def, true, kSkinPartKey, kSkinBody, 0, 1, 3);
  addNode(def, true, kSkinPartKey, kSkinFace, 0, 2, 3);
  return tools::writeShpk(def);
}

std::vector<uint8_t> hairPackage() {
  tools::ShpkDef def;
  materialBlock(def);
  def.vertexShaders = {vertexShader()};
  // Hair: the texture times the character's hair colour (customize colour 3).
  const std::string body = "texld r4, v1, s1\nmul r4.xyz, r4, c4\n";
  def.pixelShaders = {
      normalShader(),
      pixelShader(litShader(kThreeSamplers, body), {kMaterialConst, kCustomizeConst}, {kGBuffer, kDiffuse, kTile}),
      highlight(false),
  };
  addKeys(def, false, 0, 0);
  addNode(def, false, 0, 0, 0, 1, 2);
  return tools::writeShpk(def);
}

}  // namespace

void addShaderPackages(DemoArchive& archive) {
  archive.standard("shader/shpk/character.shpk", characterPackage());
  archive.standard("shader/shpk/skin.shpk", skinPackage());
  archive.standard("shader/shpk/hair.shpk", hairPackage());
}

}  // namespace qorin::demo
