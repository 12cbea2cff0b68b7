// render and describe on game folders with one kind of damage each, written
// by our writers: every file the character needed and could not read or use
// is named on stderr, and a frame with nothing of the character drawn is an
// error with no picture written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "tests/render/FrameGameFolder.h"
#include "tools/chara/PltWriter.h"
#include "tools/chara/SampleGame.h"

namespace qorin::test {
namespace {

MonsterParams frameMonster() {
  MonsterParams block;
  block.modelId = 1;
  block.bodyId = 1;
  return block;
}

const std::string kModelPath = monsterModelPath(frameMonster());
constexpr const char* kShaderPackagePath = "shader/shpk/character.shpk";
constexpr const char* kTilePath = "chara/common/texture/-tile_d.tex";

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(std::min(bytes.size(), length));
  return bytes;
}

// The monster's folder with its model written by `model` (none when it adds
// nothing) and the common files.
void writeMonster(tools::ArchiveWriter& writer, const std::function<void(tools::ArchiveWriter&)>& model) {
  model(writer);
  addFrameCommonFiles(writer, {kFrameMaterialName});
}

constexpr const char* kBadAnimationName = "AnimationNameNotUtf8";
constexpr const char* kBadName = "idle\xff\xfe\xc3";
const std::string kBadNameShown = "idle\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd";  // each byte a U+FFFD

struct DamageCase {
  const char* name;
  std::function<void(tools::ArchiveWriter&)> write;
  int renderExit;
  std::string warning;  // the stderr line's end: "PATH: missing" and so on ("" for none)
  bool describeNamesIt;  // describe loads no materials, shaders or textures
};

const tools::MdlDef kBody = frameBodyModel(-0.4f, 0.4f, 0.0f, 1.6f);

// The monster with a skeleton and one animation, listed by the load table,
// whose entry name holds bytes that are not UTF-8.
void writeMonsterWithBadAnimationName(tools::ArchiveWriter& w) {
  writeMonster(w, [](auto& m) { tools::addModel(m, kModelPath, kBody); });
  tools::PltFile plt;
  plt.animations = {{tools::kPltMonster | tools::kPltGeneral, "resident", "idle"}};
  w.addStandard("chara/xls/animation/papLoadTable.plt", tools::makePlt(plt));
  const BoneTransform rest{};
  tools::addSampleSkeleton(w, "chara/monster/m0001/skeleton/base/b0001/skl_m0001b0001.sklb", 0x30001,
                           {{"n_root", -1, rest}, {"j_kosi", 0, rest}});
  tools::addSampleAnimation(w, "chara/monster/m0001/animation/a0001/resident/idle.pap", 3, 1,
                            {{kBadName, 2.0f, {{1, rest}}}});
}

std::vector<DamageCase> damageCases() {
  return {
      {"Intact",
       [](tools::ArchiveWriter& w) { writeMonster(w, [](auto& m) { tools::addModel(m, kModelPath, kBody); }); }, 0, "",
       false},
      {"ModelMissing", [](tools::ArchiveWriter& w) { writeMonster(w, [](auto&) {}); }, 3, kModelPath + ": missing",
       true},
      {"ModelCutShort",
       [](tools::ArchiveWriter& w) {
         writeMonster(w, [](auto& m) { m.addStandard(kModelPath, cut(tools::buildModelFile(kBody), 12)); });
       },
       3, kModelPath + ": damaged", true},
      {"ModelCutInItsTables",
       [](tools::ArchiveWriter& w) {
         writeMonster(w, [](auto& m) { m.addStandard(kModelPath, cut(tools::buildModelFile(kBody), 120)); });
       },
       3, kModelPath + ": damaged", true},
      {"ShaderPackageCut",
       [](tools::ArchiveWriter& w) {
         tools::addModel(w, kModelPath, kBody);
         w.addStandard(kShaderPackagePath, cut(tools::writeShpk(frameShaderPackage()), 60));
         tools::MtrlDef material;
         material.shaderPack = "character.shpk";
         w.addStandard(kFrameMaterialName, tools::writeMtrl(material));
       },
       3, std::string(kShaderPackagePath) + ": damaged", false},
      {"TileTextureOfUnknownFormat",
       [](tools::ArchiveWriter& w) {
         tools::addModel(w, kModelPath, kBody);
         w.addStandard(kShaderPackagePath, tools::writeShpk(frameShaderPackage()));
         tools::MtrlDef material;
         material.shaderPack = "character.shpk";
         w.addStandard(kFrameMaterialName, tools::writeMtrl(material));
         std::vector<uint8_t> tile =
             tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 256, 256, 200, 180, 160, 255));
         tile[tex::kFormatAt] = 0x99;  // a format code no texture of the game uses
         tile[tex::kFormatAt + 1] = 0x99;
         w.addTexture(kTilePath, tile);
         w.addTexture("chara/common/texture/-tile_n.tex",
                      tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 256, 256, 128, 128, 255, 255)));
       },
       // The body still draws: the picture is written with the warning.
       0, std::string(kTilePath) + ": unsupported", false},
      // A damaged animation file whose entry name is not UTF-8: drawn as
      // ever, and every text made of it (JSON, the screen) stays valid.
      {kBadAnimationName, [](tools::ArchiveWriter& w) { writeMonsterWithBadAnimationName(w); }, 0, "", false},
  };
}

class DamagedGameCommandTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  CommandResult run(const std::string& command, const std::string& options) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' " + command + " --game '" +
                      game.path().string() + "' --monster 1:1:0 " + options);
  }
  TempDir game, out;
};

TEST_P(DamagedGameCommandTest, RenderNamesTheFileAndWritesAPictureOnlyWhenSomethingWasDrawn) {
  const DamageCase& c = GetParam();
  tools::ArchiveWriter writer;
  c.write(writer);
  ASSERT_TRUE(writer.write(game.folder()));
  const auto png = out.path() / "picture.png";
  const CommandResult r = run("render", "--out '" + png.string() + "' --size 64x64 --distance 4");
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.exitCode, c.renderExit) << r.err;
  EXPECT_EQ(std::filesystem::exists(png), c.renderExit == 0) << r.err;
  if (!c.warning.empty())
    EXPECT_NE(r.err.find("qorinview render: warning: " + c.warning + "\n"), std::string::npos) << r.err;
  const std::string nothingDrawn = "qorinview render: nothing of the character could be drawn; no picture written\n";
  EXPECT_EQ(r.err.find(nothingDrawn) != std::string::npos, c.renderExit == 3) << r.err;
  // Every line is a warning naming a file, or the one error line last.
  std::string rest = r.err;
  if (c.renderExit == 3 && rest.size() >= nothingDrawn.size()) rest.resize(rest.size() - nothingDrawn.size());
  for (size_t at = 0; at < rest.size(); at = rest.find('\n', at) + 1)
    EXPECT_EQ(rest.compare(at, 27, "qorinview render: warning: "), 0) << r.err;
}

TEST_P(DamagedGameCommandTest, DescribeNamesTheFileAndStillDescribes) {
  const DamageCase& c = GetParam();
  tools::ArchiveWriter writer;
  c.write(writer);
  ASSERT_TRUE(writer.write(game.folder()));
  const CommandResult r = run("describe", "");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"kind\": 3, ", 0), 0u) << r.out;
  EXPECT_EQ(r.err.find("qorinview describe: warning: " + c.warning + "\n") != std::string::npos,
            c.describeNamesIt)
      << r.err;
}

// The export of a character whose animation name is not UTF-8: the glTF's
// JSON is valid UTF-8 with U+FFFD for each bad byte, and the program ends
// normally whatever the name holds.
TEST(DamagedGameExport, NamesThatAreNotUtf8BecomeValidText) {
  TempDir game, out;
  tools::ArchiveWriter writer;
  writeMonsterWithBadAnimationName(writer);
  ASSERT_TRUE(writer.write(game.folder()));
  const auto gltf = out.path() / "monster.gltf";
  const CommandResult r = runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() +
                                     "' export --game '" + game.path().string() + "' --monster 1:1:0 --all-anims --out '" +
                                     gltf.string() + "'");
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<uint8_t> bytes = readBytes(gltf);
  const std::string text(bytes.begin(), bytes.end());
  nlohmann::json json;
  ASSERT_NO_THROW(json = nlohmann::json::parse(text)) << "a strict UTF-8 JSON reader takes the file";
  ASSERT_TRUE(json.contains("animations")) << text.substr(0, 200);
  EXPECT_EQ(json["animations"][0]["name"].get<std::string>(), kBadNameShown);
}

// The game changed between runs as an update leaves it half done: its dat
// files cut short, then removed; each run names the model it could not read
// and writes no picture, and once the files are whole again the picture is
// the one the intact game gave.
TEST(GameChangedBetweenRuns, BrokenDatFilesAreNamedAndWholeOnesDrawAsBefore) {
  TempDir game, out;
  tools::ArchiveWriter writer;
  writeMonster(writer, [](auto& m) { tools::addModel(m, kModelPath, kBody); });
  ASSERT_TRUE(writer.write(game.folder()));
  std::vector<std::filesystem::path> dats;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.path()))
    if (entry.path().extension().string().rfind(".dat", 0) == 0) dats.push_back(entry.path());
  ASSERT_FALSE(dats.empty());
  const auto render = [&](const std::string& name) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' render --game '" +
                      game.path().string() + "' --monster 1:1:0 --out " + name + " --size 64x64 --distance 4");
  };
  const CommandResult intact = render("intact.png");
  if (intact.exitCode == 1 && intact.err.find("no device") != std::string::npos) GTEST_SKIP() << intact.err;
  ASSERT_EQ(intact.exitCode, 0) << intact.err;
  const std::vector<uint8_t> picture = readBytes(out.path() / "intact.png");

  const std::string saved = (out.path() / "saved-dats").string();
  std::filesystem::create_directories(saved);
  for (const auto& dat : dats) std::filesystem::copy_file(dat, saved + "/" + dat.filename().string());
  for (const auto& dat : dats) std::filesystem::resize_file(dat, 64);
  CommandResult r = render("cut.png");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("qorinview render: warning: " + kModelPath + ": missing\n"), std::string::npos) << r.err;
  for (const auto& dat : dats) std::filesystem::remove(dat);
  r = render("removed.png");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find(kModelPath + ": missing"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out.path() / "cut.png"));
  EXPECT_FALSE(std::filesystem::exists(out.path() / "removed.png"));

  for (const auto& dat : dats) std::filesystem::copy_file(saved + "/" + dat.filename().string(), dat);
  r = render("whole.png");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readBytes(out.path() / "whole.png"), picture);
}

// With the sheets missing, a dialog's choice names the sheet it could not read.
TEST(DamagedGameSelection, UnreadableSheetIsNamed) {
  TempDir game, out;
  tools::ArchiveWriter writer;
  addFrameMonster(writer);
  ASSERT_TRUE(writer.write(game.folder()));
  for (std::string command : {"describe", "render"}) {
    const std::string extra = command == "render" ? " --out x.png" : "";
    const CommandResult r = runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' " + command +
                                       " --game '" + game.path().string() + "' --enpc 1000169" + extra);
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_EQ(r.err, "qorinview " + command + ": cannot read sheet ENpcBase (header exd/ENpcBase.exh)\n");
  }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedGameCommandTest, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qorin::test
