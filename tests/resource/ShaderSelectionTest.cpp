/*
 * Tests how a shader package chooses a node from its key state and what the package reads from its
 * bytes. Each test writes a definition from selectionPackage() with tools::writeShpk and hands the
 * bytes to setData. Node choice then needs this order: resetSwitch fills the default key words,
 * setSwitch overrides them, and findSwitch (the memo) or findSwitchScan returns the node. Other
 * tests cover pass choice per phase, writes into the material block, sharing packages by name,
 * constant uploads without a device, and damaged bytes. TraceCapture collects the trace lines
 * written while it exists, and most checks read those lines.
 */
#include <random>

#include "PackageFixtures.h"
#include "ResourceFixture.h"

namespace qorin::test {
namespace {

using tools::ShpkNodeDef;

// One case: node i gets the key values in nodes[i], all other keys stay at their defaults, and
// state is applied after resetSwitch.
struct NodeCase {
  const char* what;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> nodes;  // key values that differ from the defaults
  std::vector<std::pair<uint32_t, uint32_t>> state;               // setSwitch calls
  uint32_t expectedNode;
  const char* expectedTrace;
};

class NodeChoiceTest : public ResourceTest, public ::testing::WithParamInterface<NodeCase> {};

// Both choice paths must return the same node and each must write the same single trace line.
TEST_P(NodeChoiceTest, ChoosesTheNodeAndTracesIt) {
  const NodeCase& c = GetParam();
  tools::ShpkDef def = selectionPackage();
  for (const auto& values : c.nodes) {
    ShpkNodeDef node;
    node.keyValues = tools::nodeKeyValues(def, values);
    def.nodes.push_back(node);
  }
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(def));
  pack.resetSwitch();
  for (auto [id, value] : c.state) pack.setSwitch(id, value);
  // The capture opens after resetSwitch, which writes its own line, so only the lines from the two
  // find calls are counted.
  TraceCapture capture;
  EXPECT_EQ(pack.findSwitch(), c.expectedNode);
  EXPECT_EQ(pack.findSwitchScan(), c.expectedNode);
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0], c.expectedTrace);
  EXPECT_EQ(capture.lines()[1], c.expectedTrace);
}

// Case 0 sets key C to 7: node 0 differs on A and nodes 1 and 2 match exactly, so 1 wins. Case 1
// leaves every key at its default: node 0 differs on two keys and nodes 1 and 2 on one each, so
// the earlier node, 1, wins. In case 3 node 1 holds only defaults and the 0xDEAD write changes
// nothing, so node 1 matches. With no nodes, node 0 is still returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChoiceTest,
    ::testing::Values(
        NodeCase{"exact match stops the search before a later exact node",
                 {{{kKeyA, 9}}, {{kKeyC, 7}}, {{kKeyC, 7}}},
                 {{kKeyC, 7}},
                 1,
                 "findSwitch: match 1\r\n"},
        NodeCase{"the earlier of two equally near nodes",
                 {{{kKeyA, 9}, {kKeyB, 9}}, {{kKeyA, 9}}, {{kKeyB, 9}}},
                 {},
                 1,
                 "findSwitch: no match near 1(unmatch:4)\r\n"},
        NodeCase{"a key of the fourth table counts like any other",
                 {{{kKeyD, 5}}, {{kKeyD, 6}}},
                 {{kKeyD, 6}},
                 1,
                 "findSwitch: match 1\r\n"},
        NodeCase{"an unknown key id is ignored",
                 {{{kKeyA, 5}}, {}},
                 {{0xDEAD, 5}},
                 1,
                 "findSwitch: match 1\r\n"},
        NodeCase{"no nodes: node 0 with every word unmatched", {}, {}, 0, "findSwitch: no match near 0(unmatch:600)\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// resetSwitch lays out one word per key in key order, here the defaults 1 to 4, and then two fixed
// words.
TEST_F(ResourceTest, ResetSwitchFillsDefaultsAndTheTwoExtraWords) {
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(selectionPackage()));
  TraceCapture capture;
  pack.resetSwitch();
  EXPECT_EQ(pack.keyValues(), (std::vector<uint32_t>{1, 2, 3, 4, 0xB18FE63D, 0xF43B2F35}));
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"resetSwitch\r\n"});
  // setSwitch writes the word at its key's place whatever the call order, so D then B gives {1,
  // 22, 3, 44}.
  pack.setSwitch(kKeyD, 44);
  pack.setSwitch(kKeyB, 22);
  EXPECT_EQ(pack.keyValues(), (std::vector<uint32_t>{1, 22, 3, 44, 0xB18FE63D, 0xF43B2F35}));
}

// The memo of chosen nodes must answer exactly as the scan does, whatever
// order the key states come in.
TEST_F(ResourceTest, RememberedChoiceAlwaysEqualsTheScan) {
  tools::ShpkDef def = selectionPackage();
  // A fixed seed makes every run build the same 40 nodes and 300 states.
  std::mt19937 rng(7);
  for (int n = 0; n < 40; ++n) {
    ShpkNodeDef node;
    // Nodes use values 0 to 2 while states draw 0 to 3, so some rounds have no exact node and
    // reach the nearest-node path.
    node.keyValues = tools::nodeKeyValues(def, {{kKeyA, rng() % 3}, {kKeyB, rng() % 3}, {kKeyC, rng() % 3}});
    def.nodes.push_back(node);
  }
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(def));
  for (int round = 0; round < 300; ++round) {
    pack.resetSwitch();
    pack.setSwitch(kKeyA, rng() % 4);
    pack.setSwitch(kKeyB, rng() % 4);
    pack.setSwitch(kKeyC, rng() % 4);
    if (rng() % 5 == 0) pack.setSwitch(kKeyD, rng() % 2 + 4);
    TraceCapture first;
    // first stays open during the scan too, so only the front line of each capture is compared.
    const uint32_t remembered = pack.findSwitch();
    TraceCapture second;
    const uint32_t scanned = pack.findSwitchScan();
    ASSERT_EQ(remembered, scanned);
    ASSERT_EQ(first.lines().front(), second.lines().front());
  }
}

TEST_F(ResourceTest, PassChoiceFollowsThePhase) {
  tools::ShpkDef def = selectionPackage();
  ShpkNodeDef node;
  // Three passes as (vertex, pixel) pairs. Phase 0 names pass 1, phase 1 names -1 and phase 2
  // names 7, which is past the pass count, and every other phase names pass 0.
  node.passes = {{0, 0}, {1, 1}, {2, 1}};
  node.passIndices.fill(0);
  node.passIndices[0] = 1;
  node.passIndices[1] = -1;  // the last pass
  node.passIndices[2] = 7;   // no such pass: the last one
  node.passIndices[3] = 0;
  def.nodes.push_back(node);
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(def));
  struct Case {
    uint32_t phase, vs, ps;
  };
  // Phases 0 to 3 follow the table. Phase 15 comes from the fill and gives pass 0, while phases 16
  // and 100, past the table, both give the last pass (2, 1).
  for (Case c : {Case{0, 1, 1}, Case{1, 2, 1}, Case{2, 2, 1}, Case{3, 0, 0}, Case{15, 0, 0}, Case{16, 2, 1},
                 Case{100, 2, 1}}) {
    // 99 is a sentinel that shows whether getShaderPair wrote anything.
    uint32_t vs = 99, ps = 99;
    pack.getShaderPair(0, c.phase, vs, ps);
    EXPECT_EQ(vs, c.vs) << "phase " << c.phase;
    EXPECT_EQ(ps, c.ps) << "phase " << c.phase;
  }
  uint32_t vs = 99, ps = 99;
  // Only node 0 exists, so node 1 must leave both outputs as they were.
  pack.getShaderPair(1, 0, vs, ps);
  EXPECT_EQ(vs, 99u);
  EXPECT_EQ(ps, 99u);
}

TEST_F(ResourceTest, MaterialValuesLandAtEveryParameterWithTheirId) {
  tools::ShpkDef def = selectionPackage();
  def.materialBlockSize = 32;
  // Parameters are (id, offset, size) in a 32-byte block. Id 0xAA appears twice, and 0xCC starts 4
  // bytes before the end.
  def.materialParams = {{0xAA, 0, 8}, {0xBB, 8, 4}, {0xAA, 16, 8}, {0xCC, 28, 8}};
  CQorinShaderPack pack;
  pack.setData(tools::writeShpk(def));
  const float two[2] = {1.5f, -2.0f};
  pack.setMaterialValue(0xAA, two, 8);
  const float wide[4] = {7, 7, 7, 7};
  pack.setMaterialValue(0xCC, wide, 16);  // cut at the block's end
  uint32_t size = 0;
  const uint8_t* block = pack.getMaterialParameters(size);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(size, 32u);
  float f[8];
  std::memcpy(f, block, 32);
  // 0xAA lands at floats 0 and 4, 0xBB stays zero, and only one 7 of 0xCC fits, at byte 28.
  EXPECT_EQ(std::vector<float>(f, f + 8), (std::vector<float>{1.5f, -2.0f, 0, 0, 1.5f, -2.0f, 0, 7}));
}

TEST_F(ResourceTest, PackagesAreSharedByNameAndAMissingOneIsEmpty) {
  tools::ShpkDef def = selectionPackage();
  def.nodes.push_back({});
  // getShaderPack looks packages up by short name under shader/shpk/.
  writer.addStandard("shader/shpk/skin.shpk", tools::writeShpk(def));
  writeAndUse();
  TraceCapture capture;
  CQorinShaderPack* skin = getShaderPack("skin.shpk");
  EXPECT_EQ(getShaderPack("skin.shpk"), skin);
  EXPECT_TRUE(skin->hasData());
  EXPECT_EQ(skin->packName(), "skin.shpk");
  EXPECT_EQ(skin->name(), "shader/shpk/skin.shpk");
  EXPECT_EQ(skin->nodeCount(), 1u);

  CQorinShaderPack* missing = getShaderPack("none.shpk");
  // A missing package is also kept and returned again, so its load error is traced only once.
  EXPECT_EQ(getShaderPack("none.shpk"), missing);
  EXPECT_FALSE(missing->hasData());
  EXPECT_TRUE(capture.contains("Error! Load buffer: shader/shpk/none.shpk\r\n"));
  // A package without data must answer every call quietly, and it leaves the vs and ps outputs
  // untouched.
  TraceCapture quiet;
  missing->resetSwitch();
  EXPECT_EQ(missing->findSwitch(), 0u);
  uint32_t vs = 5, ps = 6;
  missing->getShaderPair(0, 0, vs, ps);
  missing->uploadVertexConstants(0);
  EXPECT_EQ(vs, 5u);
  EXPECT_EQ(ps, 6u);
  EXPECT_EQ(missing->getVertexShader(0), nullptr);
  EXPECT_TRUE(quiet.lines().empty());
}

// Uploads without a device still walk the tables and trace what they find,
// which is what these checks read.
class ConstantUploadTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    tools::ShpkDef def = selectionPackage();
    // Constant fields are name, id, first register and register count, which the trace prints as
    // c4-2.
    def.vertexShaders[0].constants = {{"g_Found", 0x11111111, 0, 1}, {"g_Missing", 0x22222222, 4, 2}};
    def.pixelShaders[0].constants = {{"g_Found", 0x11111111, 0, 1}, {"g_PsMissing", 0x33333333, 1, 1}};
    def.pixelShaders[0].samplers = {{"g_SamplerNormal", 0x44444444, 3, 0}};
    pack.setData(tools::writeShpk(def));
  }
  CQorinShaderPack pack;
};

TEST_F(ConstantUploadTest, ConstantsFoundByIdAndMissingOnesTraced) {
  const float value[4] = {1.0f, -0.5f, 0.25f, 0.00019f};
  // The stored value is traced as each float times 10000 with the fraction dropped, so 0.00019
  // prints as 1.
  setShaderConstant("label only", 0x11111111, value, 1);
  TraceCapture capture;
  pack.uploadVertexConstants(0);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "VertexShaderConstant id:11111111 g_Found c0-1 10000 -5000 2500 1 \r\n",
                                 "not found:VertexShaderConstant id:22222222 g_Missing c4-2\r\n",
                             }));
}

TEST_F(ConstantUploadTest, PixelConstantsAndSamplers) {
  const float value[4] = {1, 2, 3, 4};
  setShaderConstant(nullptr, 0x11111111, value, 1);
  // A null texture for an id never stored leaves the id out of the store.
  setShaderTexture(nullptr, 0x44444444, nullptr);
  TraceCapture capture;
  pack.selectPixelShader(0);
  // The traced entries are those of pixel shader 0, the one selected just before this call.
  pack.uploadPixelConstants(-1);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "SetPixelShaderConstantF id:11111111 g_Found c0-1\r\n",
                                 "not found:PixelShaderTexture id:33333333 g_PsMissing c1-1\r\n",
                                 "not found:PixelShaderTexture id:44444444 g_SamplerNormal s3\r\n",
                             }));
}

TEST_F(ConstantUploadTest, RemovedConstantIsNotFoundAgain) {
  const float value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  setShaderConstant(nullptr, 0x22222222, value, 2);
  ASSERT_NE(findShaderConstant(0x22222222), nullptr);
  // A null value with a count of 0 removes the stored id.
  setShaderConstant(nullptr, 0x22222222, nullptr, 0);
  EXPECT_EQ(findShaderConstant(0x22222222), nullptr);
  TraceCapture capture;
  pack.uploadVertexConstants(0);
  EXPECT_TRUE(capture.contains("not found:VertexShaderConstant id:22222222 g_Missing c4-2\r\n"));
}

TEST_F(ConstantUploadTest, OutOfRangeShaderNumbersUploadNothing) {
  TraceCapture capture;
  // These numbers lie past the package's shaders, so nothing is uploaded or traced.
  pack.uploadVertexConstants(3);
  pack.uploadPixelConstants(2);
  EXPECT_EQ(pack.getVertexShader(3), nullptr);
  EXPECT_EQ(pack.getPixelShader(2), nullptr);
  EXPECT_EQ(pack.getVertexShader(-1), nullptr);
  EXPECT_TRUE(capture.lines().empty());
}

// Every prefix of a package, and packages whose counts claim far more than
// the bytes hold, are read without going past the bytes.
TEST_F(ResourceTest, DamagedPackagesStayInsideTheirBytes) {
  tools::ShpkDef def = selectionPackage();
  def.vertexShaders[0].constants = {{"g_A", 1, 0, 4}};
  def.pixelShaders[1].samplers = {{"g_S", 2, 0, 0}};
  def.materialBlockSize = 16;
  def.materialParams = {{0xAA, 0, 16}};
  for (int n = 0; n < 3; ++n) {
    ShpkNodeDef node;
    node.passes = {{0, 0}, {2, 1}};
    def.nodes.push_back(node);
  }
  const std::vector<uint8_t> whole = tools::writeShpk(def);
  // Runs the whole call sequence on one byte vector, which it takes by value, so each run owns its
  // copy.
  auto exercise = [](std::vector<uint8_t> bytes) {
    const size_t size = bytes.size();
    CQorinShaderPack pack;
    pack.setData(std::move(bytes));
    pack.resetSwitch();
    pack.setSwitch(kKeyD, 1);
    const uint32_t node = pack.findSwitch();
    uint32_t vs = 0, ps = 0;
    // The phases run to 16, one past the 16 table entries.
    for (uint32_t phase = 0; phase < 17; ++phase) pack.getShaderPair(node, phase, vs, ps);
    pack.uploadVertexConstants(0);
    pack.uploadPixelConstants(1);
    const float v[4] = {1, 2, 3, 4};
    pack.setMaterialValue(0xAA, v, 16);
    // Whatever the counts claim, only entries and nodes inside the bytes exist.
    EXPECT_LE(pack.vertexShaderCount() + pack.pixelShaderCount(), size / shpk::kEntryHeadSize);
    EXPECT_LE(pack.nodeCount(), size / (shpk::kNodeHeadSize + shpk::kPhaseCount));
  };
  // The cuts run from 0 to the full size inclusive, so the empty file and the whole file are both
  // read.
  for (size_t cut = 0; cut <= whole.size(); ++cut) exercise(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
  // Counts far beyond the bytes.
  for (uint32_t at : {shpk::kVertexCountAt, shpk::kPixelCountAt, shpk::kMaterialParamCountAt, shpk::kConstantCountAt,
                      shpk::kKeyCountAt, shpk::kKeyCountAt + 12, shpk::kNodeCountAt, shpk::kMaterialBlockSizeAt,
                      shpk::kStringAreaAt}) {
    std::vector<uint8_t> bytes = whole;
    // A count this close to the 32-bit limit makes any sum or product built from it pass 32 bits.
    const uint32_t huge = 0xFFFFFFF0;
    std::memcpy(bytes.data() + at, &huge, 4);
    exercise(bytes);
  }
}

}  // namespace
}  // namespace qorin::test
