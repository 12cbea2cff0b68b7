/*
 * Tests CQorinMaterial on data produced by the tool writers: stain application to the 16x16 row
 * table, shader node choice by keys at bind, material parameters reaching the constant store,
 * traced sampler errors, and staying inside truncated bytes. StainTest fills its templates with
 * self-describing half patterns, so each output value shows which template, stain and column
 * produced it. BindTest writes one shader package under two names, so only the package name can
 * change the outcome.
 */
#include "PackageFixtures.h"
#include "ResourceFixture.h"
#include "resource/CQorinMaterial.h"
#include "tools/resource/MtrlWriter.h"

namespace qorin::test {
namespace {

using tools::MtrlDef;

// Row-table and template values are raw half-float bit patterns, each telling
// where it came from: rows 0xA000 + 16 row + column, template entries
// (template << 12) | (stain << 4) | half.
tools::RowTable storedRows() {
  // Row 5, column 9 holds 0xA059, so any value left unstained can be traced back to its cell.
  tools::RowTable table;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) table.rows[r][c] = static_cast<uint16_t>(0xA000 + r * 16 + c);
  return table;
}
// templateHalf(1, 37, 4) is 0x1000 | 0x250 | 4 = 0x1254.
uint16_t templateHalf(int t, int stain, int half) { return static_cast<uint16_t>(t << 12 | stain << 4 | half); }

class StainTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    tools::StmDef stm;
    // Key 1 appears twice: the later pair (template 1) wins. Key 5 names a
    // template number past the count.
    stm.keys = {{1, 0}, {2, 0}, {1, 1}, {5, 9}};
    // Only four templates are written, so template number 9 from key 5 has nothing to read.
    for (int t = 0; t < 4; ++t) {
      tools::StainTemplate templ;
      for (int s = 0; s < 128; ++s)
        for (int h = 0; h < 12; ++h) templ[s][h] = templateHalf(t, s, h);
      stm.templates.push_back(templ);
    }
    writer.addStandard(stm::kPath, tools::writeStm(stm));
    MtrlDef def;
    tools::RowTable table = storedRows();
    // The word at index r applies to row r; its key is the word shifted right by 5, so 0x23 gives
    // key 1 with low flags 3.
    table.stainWords[0] = 0x0023;                 // key 1, groups 0-2 and 4-6
    table.stainWords[1] = (2 << 5) | 8 | 16;      // key 2, halves 7 and 3
    table.stainWords[2] = (3 << 5) | 1;           // key 3: no template
    table.stainWords[3] = 1 << 5;                 // no group flags
    table.stainWords[4] = (5 << 5) | 4;           // template number out of range
    table.stainWords[5] = (2 << 5) | 4;           // key 2, halves 8-10
    table.stainWords[6] = static_cast<uint16_t>(-(1 << 5) | 1);  // negative key
    def.rowTable = table;
    writer.addStandard("chara/test/material.mtrl", tools::writeMtrl(def));
    writeAndUse();
    material.load("chara/test/material.mtrl");
    // The assertion in SetUp stops the test before any body runs on unloaded data.
    ASSERT_TRUE(material.hasData());
  }
  CQorinMaterial material;
};

// With stain 37, row 0 takes template 1 because key 1 is listed twice, and rows 1 and 5 take
// template 0 through key 2. Rows 2, 3, 4 and 6 stay as stored because of a missing template, no
// flags, an out-of-range template and a negative key, and rows 7 to 15 have zero words.
TEST_F(StainTest, StainRewritesOnlyTheGroupsItsWordsName) {
  const int stain = 37;
  uint16_t rows[16][16];
  ASSERT_TRUE(material.stainedRows(stain, rows));
  uint16_t expected[16][16];
  const tools::RowTable stored = storedRows();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) expected[r][c] = stored.rows[r][c];
  for (int h : {0, 1, 2, 4, 5, 6}) expected[0][h] = templateHalf(1, stain, h);
  expected[1][3] = templateHalf(0, stain, 3);
  expected[1][7] = templateHalf(0, stain, 7);
  for (int h : {8, 9, 10}) expected[5][h] = templateHalf(0, stain, h);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(rows[r][c], expected[r][c]) << "row " << r << " half " << c;
}

// stainedRows still returns true for stains outside 1 to 127 but copies the table unchanged; 127
// is checked separately as the highest stain that applies.
TEST_F(StainTest, StainsOutsideOneTo127LeaveTheTableAsStored) {
  const tools::RowTable stored = storedRows();
  for (int stain : {0, -4, 128, 40000}) {
    uint16_t rows[16][16];
    ASSERT_TRUE(material.stainedRows(stain, rows));
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) ASSERT_EQ(rows[r][c], stored.rows[r][c]) << "stain " << stain;
  }
  uint16_t rows[16][16];
  ASSERT_TRUE(material.stainedRows(127, rows));
  EXPECT_EQ(rows[0][0], templateHalf(1, 127, 0));
}

// A package that distinguishes the material's key, one of the fixed keys
// every material sets, and the key only "skin.shpk" sets.
constexpr uint32_t kFixedKey = 0x8955127D, kFixedValue = 0xB1AD809A;
constexpr uint32_t kSkinKey = 0xF52CCF05, kSkinValue = 0xA7D2FF60;

// Node 0 has no keys, node 1 matches key A = 5 plus the fixed key, and node 2 also needs the skin
// key, so only skin.shpk should reach VS 2 and PS 1.
tools::ShpkDef bindPackage() {
  tools::ShpkDef def = selectionPackage();
  def.keys[1].push_back({kSkinKey, 0});
  def.keys[2] = {{kFixedKey, 0}};
  def.materialBlockSize = 32;
  def.materialParams = {{0xAA, 16, 16}};
  auto node = [&](std::vector<std::pair<uint32_t, uint32_t>> values, uint32_t vs, uint32_t ps) {
    tools::ShpkNodeDef n;
    n.keyValues = tools::nodeKeyValues(def, values);
    n.passes = {{vs, ps}};
    def.nodes.push_back(n);
  };
  node({}, 0, 0);
  node({{kKeyA, 5}, {kFixedKey, kFixedValue}}, 1, 0);
  node({{kKeyA, 5}, {kFixedKey, kFixedValue}, {kSkinKey, kSkinValue}}, 2, 1);
  return def;
}

// Both materials set key A to 5 and fill parameter 0xAA, and both packages are the same bytes.
class BindTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    const auto package = tools::writeShpk(bindPackage());
    writer.addStandard("shader/shpk/skin.shpk", package);
    writer.addStandard("shader/shpk/other.shpk", package);
    for (const char* pack : {"skin.shpk", "other.shpk"}) {
      MtrlDef def;
      def.shaderPack = pack;
      def.keys = {{kKeyA, 5}};
      def.constants = {{0xAA, {1, 2, 3, 4}}};
      writer.addStandard(std::string("chara/test/") + pack + ".mtrl", tools::writeMtrl(def));
    }
    writeAndUse();
  }
};

TEST_F(BindTest, KeysChooseTheNodeAndTheSkinPackageGetsItsKey) {
  struct Case {
    const char* pack;
    const char* line;
  };
  for (Case c : {Case{"skin.shpk", "ShaderWitch: skin.shpk [2] VS:2 PS:1\r\n"},
                 Case{"other.shpk", "ShaderWitch: other.shpk [1] VS:1 PS:0\r\n"}}) {
    CQorinMaterial material;
    material.load(std::string("chara/test/") + c.pack + ".mtrl");
    TraceCapture capture;
    material.bind(0);
    EXPECT_TRUE(capture.contains(c.line)) << capture.all();
    EXPECT_EQ(material.shaderPack(), getShaderPack(c.pack));
  }
}

// The 32-byte block is eight floats; parameter 0xAA sits at byte 16, so its four values fill
// floats 4 to 7 and the first four stay zero.
TEST_F(BindTest, MaterialParametersReachTheConstantStore) {
  CQorinMaterial material;
  material.load("chara/test/skin.shpk.mtrl");
  material.bind(2);
  const std::vector<float>* block = findShaderConstant(kMaterialParameterId);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(*block, (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4}));
}

// Phase 17 leaves no trace line and selects no shader pack.
TEST_F(BindTest, PhaseSeventeenDoesNothing) {
  CQorinMaterial material;
  material.load("chara/test/skin.shpk.mtrl");
  TraceCapture capture;
  material.bind(17);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(material.shaderPack(), nullptr);
}

// Texture number 3 against one path is reported in the trace with id, flags, count and file, and
// slot 0 gets no texture.
TEST_F(ResourceTest, SamplerNamingAMissingTextureIsTracedAndSkipped) {
  MtrlDef def;
  def.texturePaths = {"chara/test/a.tex"};
  def.samplers = {{0x1234, 0x55, 3}};
  writer.addStandard("chara/test/range.mtrl", tools::writeMtrl(def));
  writeAndUse();
  CQorinMaterial material;
  material.load("chara/test/range.mtrl");
  TraceCapture capture;
  material.prepare(0);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{
                                 "FAILED textno range over id:00001234 flgs:00000055: texno:3/1 "
                                 "fname:chara/test/range.mtrl\r\n"});
  EXPECT_EQ(material.texture(0), nullptr);
}

// The skipped counts are set so that the optional sections appear in the bytes; every cut length
// from empty to whole is then driven through every entry point.
TEST_F(ResourceTest, DamagedMaterialsStayInsideTheirBytes) {
  MtrlDef def;
  def.texturePaths = {"chara/test/a.tex", "chara/test/b.tex"};
  def.rowTable = storedRows();
  def.rowTable->stainWords[0] = 0x23;
  def.keys = {{1, 2}};
  def.constants = {{0xAA, {1, 2, 3, 4}}};
  def.samplers = {{0x0C5EC1F1, 0, 0}, {0x565F8FD8, 0, 1}};
  def.skipped1Count = 2;
  def.skippedBlockSize = 5;
  const std::vector<uint8_t> whole = tools::writeMtrl(def);
  auto exercise = [](std::vector<uint8_t> bytes) {
    CQorinMaterial material;
    material.setData(std::move(bytes));
    material.prepare(3);
    material.bind(0);
    material.unbindSamplers();
    uint16_t rows[16][16];
    material.stainedRows(3, rows);
    EXPECT_LE(material.layout().samplerCount, 16u);
  };
  for (size_t cut = 0; cut <= whole.size(); ++cut) exercise(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));

  // More sampler records than texture slots: the first 16 are used.
  MtrlDef many;
  many.texturePaths = {"chara/test/a.tex"};
  // Twenty sampler records against a limit of 16 keep the count at 16 and trace "20/16".
  for (uint32_t i = 0; i < 20; ++i) many.samplers.push_back({0x100 + i, 0, 0});
  CQorinMaterial material;
  TraceCapture capture;
  material.setData(tools::writeMtrl(many));
  EXPECT_EQ(material.layout().samplerCount, 16u);
  EXPECT_TRUE(capture.contains("FAILED sampler range over: 20/16 fname:\r\n"));
}

}  // namespace
}  // namespace qorin::test
