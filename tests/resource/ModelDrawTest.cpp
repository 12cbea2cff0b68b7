// Models drawn headless through their materials and shader packages, with a
// stand-in character as the owner that hands out joints and material paths.
#include <cstdlib>
#include <map>

#include "DeviceFixture.h"
#include "ModelFixtures.h"
#include "platform/math/D3DXMath.h"
#include "platform/shader/ShaderAssembler.h"
#include "resource/CQorinModel.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/ShpkWriter.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

constexpr uint32_t kDiffuseId = 0x115306BE;
constexpr uint32_t kTintId = 0xAA;
constexpr gfx::D3DCOLOR kClear = 0xFF000000;
// Texture colour times the material's tint.
constexpr gfx::D3DCOLOR kLeftColour = 0xFF646428;   // (200, 100, 40) x (0.5, 1, 1)
constexpr gfx::D3DCOLOR kRightColour = 0xFF28C864;  // (40, 200, 100) x (1, 1, 1)

// The character side of a draw: bones by name with their skinning matrices,
// material paths under one folder, a stain per slot. Remembers what it was
// asked.
class StandInCharacter : public ModelOwner {
 public:
  struct Bone {
    int index;
    Matrix matrix;
  };
  std::map<std::string, Bone> bones;
  std::vector<std::string> bonesAsked;
  std::vector<std::string> fileNames;
  int stain = 0;

  int findJoint(int, const char* boneName) override {
    bonesAsked.push_back(boneName);
    auto it = bones.find(boneName);
    return it == bones.end() ? -1 : it->second.index;
  }
  void getJointMatrix(int, int bone, Matrix& out) override {
    for (const auto& [name, b] : bones)
      if (b.index == bone) out = b.matrix;
  }
  void resolveMaterialPath(std::string& path, int, const char* fileName) override {
    fileNames.push_back(fileName);
    path = "chara/test" + path;
  }
  int getStainId(int) override { return stain; }
};

// Skins the position by joint 0 of the joint table and passes the texture
// coordinate on.
constexpr const char* kSkinningVs =
    "vs_3_0\n"
    "def c200, 1, 0, 0, 0\n"
    "dcl_position v0\n"
    "dcl_texcoord v1\n"
    "dcl_position o0\n"
    "dcl_texcoord o1\n"
    "mov r0, v0\n"
    "mov r0.w, c200.x\n"
    "dp4 o0.x, r0, c0\n"
    "dp4 o0.y, r0, c1\n"
    "dp4 o0.z, r0, c2\n"
    "mov o0.w, c200.x\n"
    "mov o1, v1\n";
// The diffuse texture times the first material parameter.
constexpr const char* kTintedPs =
    "ps_3_0\n"
    "dcl_texcoord v0.xy\n"
    "dcl_2d s0\n"
    "texld r0, v0, s0\n"
    "mul oC0, r0, c0\n";

tools::ShpkDef drawPackage() {
  tools::ShpkDef def;
  def.vertexShaders.push_back({shader::assembleOrThrow(kSkinningVs), {{"g_JointMatrixArray", kJointMatrixArrayId, 0, 192}}, {}});
  def.pixelShaders.push_back({shader::assembleOrThrow(kTintedPs), {{"g_MarerialParameter", kMaterialParameterId, 0, 1}},
                              {{"g_SamplerDiffuse", kDiffuseId, 0, 1}}});
  def.materialBlockSize = 16;
  def.materialParams = {{kTintId, 0, 16}};
  def.nodes.push_back({});
  return def;
}

tools::MtrlDef drawMaterial(const std::string& texture, std::vector<float> tint) {
  tools::MtrlDef def;
  def.shaderPack = "quad.shpk";
  def.texturePaths = {texture};
  def.samplers = {{kDiffuseId, 0, 0}};
  def.constants = {{kTintId, std::move(tint)}};
  return def;
}

// Three world-view rows (the frame's scene constants) from a matrix.
void storeWorldView(const Matrix& worldView) {
  Matrix t;
  matrixTranspose(t, worldView);
  setShaderConstant("g_WorldViewMatrix", kWorldViewMatrixId, &t.m[0][0], 3);
}

class ModelDrawTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (IsSkipped()) return;
    writer.addStandard("shader/shpk/quad.shpk", tools::writeShpk(drawPackage()));
    writer.addStandard("chara/test/mt_left.mtrl", tools::writeMtrl(drawMaterial("chara/test/left.tex", {0.5f, 1, 1, 1})));
    writer.addStandard("chara/test/mt_right.mtrl", tools::writeMtrl(drawMaterial("chara/test/right.tex", {1, 1, 1, 1})));
    writer.addTexture("chara/test/left.tex",
                      tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 200, 100, 40, 255, false)));
    writer.addTexture("chara/test/right.tex",
                      tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 8, 8, 40, 200, 100, 255, false)));
    tools::addModel(writer, "chara/test/quads.mdl", quadModel());
    writeAndUse();
    model.load("chara/test/quads.mdl");
    ASSERT_TRUE(model.hasData());
    model.prepare();
    // The root bone moves everything down by half the view.
    Matrix down;
    matrixTranslation(down, 0, -0.5f, 0);
    character.bones["j_root"] = {3, down};
    storeWorldView(Matrix{});
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  }
  gfx::PixelImage drawn() {
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    model.draw(character, 4, 0);
    return backBuffer();
  }
  static bool near(gfx::D3DCOLOR a, gfx::D3DCOLOR b) {
    for (int shift : {0, 8, 16, 24})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
    return true;
  }
  CQorinModel model;
  StandInCharacter character;
};

// Left quad over columns 3-28, right quad over 35-60; moved down by the root
// joint they cover rows 32-63.
TEST_F(ModelDrawTest, MeshesShowTheirMaterialsColoursWhereTheJointsPutThem) {
  TraceCapture capture;
  gfx::PixelImage image = drawn();
  ASSERT_EQ(image.width, kSize);
  EXPECT_TRUE(near(image.argb(16, 48), kLeftColour)) << std::hex << image.argb(16, 48) << "\n" << capture.all();
  EXPECT_TRUE(near(image.argb(48, 48), kRightColour)) << std::hex << image.argb(48, 48);
  EXPECT_TRUE(near(image.argb(16, 16), kClear)) << std::hex << image.argb(16, 16);
  EXPECT_TRUE(near(image.argb(32, 48), kClear)) << std::hex << image.argb(32, 48);

  EXPECT_EQ(character.fileNames, (std::vector<std::string>{"mt_left.mtrl", "mt_right.mtrl"}));
  for (const char* line : {"CQorinModel::draw pos(4)\r\n", "0:numUseMesh:2 indexUseMesh:0\r\n",
                           "1:numUseMesh:0 indexUseMesh:2\r\n", "Material BaseName = (/mt_left.mtrl)\r\n",
                           "CQorinModel::drawMesh(1)\r\n", "StreamSource1: 48(8)\r\n",
                           "ShaderWitch: quad.shpk [0] VS:0 PS:0\r\n",
                           "DrawIndexedPrimitive BaseVertexIndex:0 MinVertexIndex:0 NumVertices:4 startIndex:6 "
                           "primCount:2 (numIndex:6)\r\n"})
    EXPECT_TRUE(capture.contains(line)) << line;
  EXPECT_FALSE(capture.all().find("FAILED") != std::string::npos) << capture.all();

  // Materials and vertex declarations are made once; attributes switch
  // submeshes on the next draw.
  CQorinMaterial* left = model.material(0);
  ASSERT_NE(left, nullptr);
  const uint64_t declarations = device->counters().declarationsMade;
  EXPECT_EQ(declarations, 2u);  // one per mesh
  EXPECT_EQ(model.setAttribute("atr_right", false), 1);
  image = drawn();
  EXPECT_EQ(model.material(0), left);
  EXPECT_EQ(device->counters().declarationsMade, declarations);
  EXPECT_TRUE(near(image.argb(16, 48), kLeftColour));
  EXPECT_TRUE(near(image.argb(48, 48), kClear)) << std::hex << image.argb(48, 48);
}

TEST_F(ModelDrawTest, JointTableIsEachBoneTimesTheWorldTransposed) {
  // World: a move right by 0.25; root joint: a doubling. Joint x world
  // scales first, then moves.
  Matrix world, twice;
  matrixTranslation(world, 0.25f, 0, 0);
  storeWorldView(world);
  matrixScaling(twice, 2, 2, 2);
  character.bones["j_root"] = {3, twice};
  drawn();
  const float* table = CQorinModel::jointTable();
  auto joint = [&](int k) { return std::vector<float>(table + k * 12, table + k * 12 + 12); };
  const std::vector<float> root{2, 0, 0, 0.25f, 0, 2, 0, 0, 0, 0, 2, 0};
  const std::vector<float> worldOnly{1, 0, 0, 0.25f, 0, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(joint(0), root);       // bone 0: "j_root"
  EXPECT_EQ(joint(1), worldOnly);  // "j_unknown": the character has no such bone
  EXPECT_EQ(joint(2), worldOnly);  // a negative bone number
  EXPECT_EQ(joint(3), worldOnly);  // a bone number past the names
  EXPECT_EQ(joint(63), root);
  // The whole table went to the constant store for the shaders.
  const std::vector<float>* stored = findShaderConstant(kJointMatrixArrayId);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->size(), 192u * 4);
  // Every one of the 64 entries is looked up, for each of the two meshes.
  EXPECT_EQ(character.bonesAsked.size(), 2u * 62);
  EXPECT_EQ(character.bonesAsked[1], "j_unknown");
}

TEST_F(ModelDrawTest, ShapesApplyOnlyWhenTheIndexBufferIsMade) {
  // "shp_cut" collapses the left quad's second triangle (its lower right half).
  EXPECT_EQ(model.setShape("shp_cut", true), 1);
  gfx::PixelImage image = drawn();
  EXPECT_TRUE(near(image.argb(6, 36), kLeftColour));
  EXPECT_TRUE(near(image.argb(26, 60), kClear)) << std::hex << image.argb(26, 60);

  CQorinModel plain;
  plain.load("chara/test/quads.mdl");
  plain.prepare();
  plain.draw(character, 4, 0);
  plain.setShape("shp_cut", true);  // after the first draw: no effect
  device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
  plain.draw(character, 4, 0);
  image = backBuffer();
  EXPECT_TRUE(near(image.argb(26, 60), kLeftColour)) << std::hex << image.argb(26, 60);
}

TEST_F(ModelDrawTest, HiddenAndEmptyModels) {
  model.visible = false;
  TraceCapture capture;
  gfx::PixelImage image = drawn();
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"CQorinModel::draw pos(4) draw skip\r\n"});
  EXPECT_TRUE(near(image.argb(16, 48), kClear));

  // No main meshes: buffers and the group lines, but no joints and no draws.
  tools::MdlDef def = quadModel();
  def.lods[0].mainCount = 0;
  CQorinModel none;
  none.setData(tools::buildModelFile(def));
  none.prepare();
  clearShaderStores();
  TraceCapture quiet;
  none.draw(character, 2, 0);
  EXPECT_EQ(quiet.lines(), (std::vector<std::string>{"CQorinModel::draw pos(2)\r\n", "0:numUseMesh:0 indexUseMesh:0\r\n",
                                                     "1:numUseMesh:0 indexUseMesh:2\r\n",
                                                     "2:numUseMesh:0 indexUseMesh:2\r\n"}));
  EXPECT_NE(none.vertexBuffer(), nullptr);
  EXPECT_NE(none.indexBuffer(), nullptr);
  EXPECT_EQ(findShaderConstant(kJointMatrixArrayId), nullptr);
}

// A mesh whose material, bone table, submeshes or streams lie outside what
// the file holds is skipped with a trace; the other meshes still draw.
TEST_F(ModelDrawTest, MeshesThatBreakABoundAreSkipped) {
  struct Case {
    const char* what;
    void (*damage)(tools::MdlDef&);
    const char* line;
  };
  for (const Case& c : std::vector<Case>{
           {"material slot", [](tools::MdlDef& d) { d.meshes[1].materialIndex = 16; }, "material"},
           {"material name", [](tools::MdlDef& d) { d.meshes[1].materialIndex = 2; }, "material"},
           {"bone table", [](tools::MdlDef& d) { d.meshes[1].boneTableIndex = 1; }, "bone table"},
           {"submeshes", [](tools::MdlDef& d) { d.meshes[1].submeshCount = 2; }, "submesh"},
           {"indices", [](tools::MdlDef& d) { d.submeshes[1].indexCount = 99; }, "index range"},
           {"vertices", [](tools::MdlDef& d) { d.meshes[1].vertexCount = 40; }, "vertex stream"},
       }) {
    SCOPED_TRACE(c.what);
    tools::MdlDef def = quadModel();
    c.damage(def);
    model.setData(tools::buildModelFile(def));
    model.prepare();
    TraceCapture capture;
    gfx::PixelImage image = drawn();
    EXPECT_TRUE(capture.contains(std::string("CQorinModel::draw mesh(1) skip: ") + c.line + " out of range\r\n"))
        << capture.all();
    EXPECT_FALSE(capture.contains("CQorinModel::drawMesh(1)\r\n"));
    EXPECT_TRUE(near(image.argb(16, 48), kLeftColour));
    EXPECT_TRUE(near(image.argb(48, 48), kClear));
  }
}

// Every cut of the model file draws without reading past its bytes.
TEST_F(ModelDrawTest, CutModelsDrawWithoutReadingPastTheirBytes) {
  const std::vector<uint8_t> whole = tools::buildModelFile(quadModel());
  TraceCapture capture;  // keeps the output quiet
  for (size_t cut = 17; cut < whole.size(); cut += 29) {
    CQorinModel m;
    m.setData(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    m.prepare();
    m.draw(character, 0, 0);
  }
}

}  // namespace
}  // namespace qorin::test
