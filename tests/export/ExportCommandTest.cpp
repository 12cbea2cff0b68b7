// qorinview export on a demo game folder: the .gltf and .glb of a character
// hold the same data, and every failure is one line on stderr, exit 1 and no
// file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "TestSupport.h"
#include "tests/export/GltfReader.h"
#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoContent.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::test {
namespace {

namespace fs = std::filesystem;

// Most tests export this monster; kMonsterModel is its only model, which DamagedModelFailsCleanly
// replaces with a damaged one.
constexpr const char* kMonster = "--monster 1:1:1";
constexpr const char* kMonsterModel = "chara/monster/m0001/obj/body/b0001/model/m0001b0001.mdl";

std::vector<uint8_t> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted, so the result can be compared with a sorted list of expected names; only the folder's
// direct entries are listed.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A model whose one mesh's vertices lie past its vertex data.
tools::MdlDef modelPastItsBytes() {
  // The mesh claims 100 vertices at a stride of 16 bytes, which needs 1600 bytes, but the LOD
  // holds 64 bytes of vertex data (four vertices), so reading any vertex past the fourth runs
  // beyond the data.
  tools::MdlDef def;
  tools::MdlMesh mesh;
  mesh.vertexCount = 100;
  mesh.submeshCount = 1;
  mesh.strides = {16, 0, 0};
  mesh.elements = {{0, 0, 3, 0, 0}};
  def.meshes = {mesh};
  def.materials = {"/mt_c0101e6001_glv_a.mtrl"};
  // Every bone table entry is -1, so the mesh names no bone.
  std::array<int16_t, 64> noBones;
  noBones.fill(-1);
  def.boneTables = {noBones};
  def.submeshes = {{0, 3, 0}};
  def.lods[0].mainCount = 1;
  def.lods[0].vertexData.assign(64, 0);
  def.lods[0].indices = {0, 1, 2};
  return def;
}

// Each test gets a fresh game folder and a fresh output folder; the command runs inside `out`, so
// anything it writes by a relative path also shows up in filesIn(out).
class ExportCommandTest : public ::testing::Test {
 protected:
  // The demo game, changed before it is built.
  void writeGame(const std::function<void(demo::DemoArchive&)>& change = nullptr) {
    demo::DemoArchive archive;
    // The change runs before buildDemoGame, so replaced models are what the built game holds.
    if (change) change(archive);
    demo::buildDemoGame(archive);
    ASSERT_TRUE(archive.writer.write(game.folder()));
  }
  CommandResult exportCharacter(const std::string& options) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' export --game '" +
                      game.path().string() + "' " + options);
  }
  // The command fails with exit 1 and "no device" on machines without a render device; the tests
  // then skip rather than fail.
  static bool noDevice(const CommandResult& r) { return r.exitCode == 1 && r.err.find("no device") != std::string::npos; }
  TempDir game, out;
};

TEST_F(ExportCommandTest, GltfAndGlbHoldTheSameData) {
  writeGame();
  const fs::path glb = out.path() / "blob.glb", gltf = out.path() / "blob.gltf";
  CommandResult r = exportCharacter(std::string(kMonster) + " --all-anims --out '" + glb.string() + "'");
  if (noDevice(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A successful export prints exactly the written path and a newline on stdout.
  EXPECT_EQ(r.out, glb.string() + "\n");
  r = exportCharacter(std::string(kMonster) + " --all-anims --out '" + gltf.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  GltfFile fromGlb = GltfFile::fromGlb(readAll(glb));
  nlohmann::json json = nlohmann::json::parse(readAll(gltf));
  ASSERT_EQ(json["buffers"].size(), 1u);
  EXPECT_EQ(json["buffers"][0]["uri"], "blob.bin");
  // The .glb holds the images after the data the .bin holds; the .gltf has
  // them as PNG files beside it.
  const std::vector<uint8_t> bin = readAll(out.path() / "blob.bin");
  // The .glb's binary chunk must begin with every byte of blob.bin; images follow after that
  // prefix.
  ASSERT_LE(bin.size(), fromGlb.bin.size());
  EXPECT_TRUE(std::equal(bin.begin(), bin.end(), fromGlb.bin.begin()));
  ASSERT_FALSE(json["images"].empty());
  ASSERT_EQ(json["images"].size(), fromGlb.json["images"].size());
  // Nothing else: no settings file either.
  std::vector<std::string> expectedFiles{"blob.bin", "blob.glb", "blob.gltf"};
  // Each PNG written beside the .gltf must equal the bytes of the matching image's bufferView in
  // the .glb; the uri and bufferView keys are then dropped so the two JSON documents can be
  // compared.
  for (size_t i = 0; i < json["images"].size(); ++i) {
    const std::string uri = json["images"][i]["uri"];
    expectedFiles.push_back(uri);
    const auto& view = fromGlb.json["bufferViews"][fromGlb.json["images"][i]["bufferView"].get<int>()];
    const size_t at = view["byteOffset"], length = view["byteLength"];
    EXPECT_EQ(readAll(out.path() / uri), std::vector<uint8_t>(fromGlb.bin.begin() + at, fromGlb.bin.begin() + at + length));
    json["images"][i].erase("uri");
    fromGlb.json["images"][i].erase("bufferView");
  }
  // Drops the .glb's bufferViews past the count the .gltf has, which holds only if the image views
  // come after all the others.
  fromGlb.json["bufferViews"].erase(fromGlb.json["bufferViews"].begin() + json["bufferViews"].size(),
                                    fromGlb.json["bufferViews"].end());
  // The buffers differ by nature (a uri in one, none in the other), so both are removed before the
  // comparison.
  json.erase("buffers");
  fromGlb.json.erase("buffers");
  EXPECT_EQ(json, fromGlb.json);
  EXPECT_FALSE(fromGlb.json["animations"].empty());
  // Sorted to match the order filesIn returns; the list also proves no settings or other stray
  // file appeared.
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(filesIn(out.path()), expectedFiles);
}

TEST_F(ExportCommandTest, ChosenAnimationsOnlyAndTheBindPoseWithoutAny) {
  writeGame();
  const fs::path one = out.path() / "one.glb", none = out.path() / "none.glb";
  // With --anim only the named animation is exported.
  CommandResult r = exportCharacter(std::string(kMonster) + " --anim cbbm_atk1 --out '" + one.string() + "'");
  if (noDevice(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const GltfFile file = GltfFile::fromGlb(readAll(one));
  ASSERT_EQ(file.json["animations"].size(), 1u);
  EXPECT_EQ(file.json["animations"][0]["name"], "cbbm_atk1");
  // Neither --anim nor --all-anims: the file has no "animations" key at all.
  r = exportCharacter(std::string(kMonster) + " --out '" + none.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(GltfFile::fromGlb(readAll(none)).json.contains("animations"));
}

struct FailureCase {
  const char* name;
  std::string options;  // {out} stands for the output folder
  const char* message;
};

class ExportFailureTest : public ExportCommandTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, OneLineExitOneNothingWritten) {
  writeGame();
  std::string options = GetParam().options;
  // Only the first {out} is replaced; each case below has at most one.
  if (const size_t at = options.find("{out}"); at != std::string::npos) options.replace(at, 5, out.path().string());
  CommandResult r = exportCharacter(options);
  if (noDevice(r)) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // Exactly one newline on stderr: the failure is a single line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(r.out.empty());
  // Nothing may be left behind, not even a partial file.
  EXPECT_TRUE(filesIn(out.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(
        FailureCase{"UnknownAnimation", std::string(kMonster) + " --anim no_such --out '{out}/x.glb'",
                    "the character has no animation named no_such; it has cbnm_id0, cbbm_atk1"},
        FailureCase{"UnwritablePath", std::string(kMonster) + " --out '{out}/missing/folder/x.glb'", "cannot write"},
        FailureCase{"NeitherGlbNorGltf", std::string(kMonster) + " --out '{out}/x.obj'", "must end with .glb or .gltf"},
        FailureCase{"NoSuchCharacter", "--monster 77:1:1 --out '{out}/x.glb'", "the character has no skeleton"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportCommandTest, DamagedModelFailsCleanly) {
  // The monster's only model has its vertices past its bytes.
  writeGame([](demo::DemoArchive& archive) { archive.replacedModels[kMonsterModel] = modelPastItsBytes(); });
  const fs::path glb = out.path() / "damaged.glb";
  CommandResult r = exportCharacter(std::string(kMonster) + " --all-anims --out '" + glb.string() + "'");
  if (noDevice(r)) GTEST_SKIP() << r.err;
  // Its only model draws nothing: a clean failure, no file.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("draws no model"), std::string::npos) << r.err;
  EXPECT_TRUE(filesIn(out.path()).empty());
}

TEST_F(ExportCommandTest, DamagedPieceLeavesTheRestExported) {
  // Aldric with his glove model cut short: the other models still come out.
  constexpr const char* kAldric =
      "--human 010001320101023203050C000102010501010101033200320000,0=6001:1:0,1=6001:1:3,2=6001:1:0,3=6001:1:6,"
      "4=6001:1:0,5=1:1:0,6=2:1:0,7=3:1:0,8=4:1:0,9=4:1:0";
  constexpr const char* kGlove = "chara/equipment/e6001/model/c0101e6001_glv.mdl";
  // Only the glove model is damaged; the character option string above is passed to the command as
  // it stands.
  writeGame([&](demo::DemoArchive& archive) { archive.replacedModels[kGlove] = modelPastItsBytes(); });
  const fs::path glb = out.path() / "aldric.glb";
  CommandResult r = exportCharacter(std::string(kAldric) + " --out '" + glb.string() + "'");
  if (noDevice(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const GltfFile file = GltfFile::fromGlb(readAll(glb));
  std::set<std::string> meshes;
  for (const auto& mesh : file.json["meshes"]) meshes.insert(mesh["name"].get<std::string>());
  // The damaged glove is left out, the top from the same equipment set is still exported, and at
  // least ten meshes remain.
  EXPECT_EQ(meshes.count(kGlove), 0u);
  EXPECT_EQ(meshes.count("chara/equipment/e6001/model/c0101e6001_top.mdl"), 1u);
  EXPECT_GE(meshes.size(), 10u);
}

}  // namespace
}  // namespace qorin::test
