/*
 * Exercises CQorinModel without drawing: it switches attribute and shape bits by name, reads
 * bounding boxes and layout counts, and loads cut or corrupted files without reading past their
 * bytes. Models come from quadModel through the writer. Name lookups answer only after both
 * setData and prepare have run.
 */
#include "ModelFixtures.h"
#include "ResourceFixture.h"
#include "resource/CQorinModel.h"

namespace qorin::test {
namespace {

class ModelTest : public ResourceTest {
 protected:
  void loadQuads() {
    model.setData(tools::buildModelFile(quadModel()));
    model.prepare();
  }
  CQorinModel model;
};

TEST_F(ModelTest, AttributesAndShapesSwitchTheirBitsByExactName) {
  EXPECT_EQ(model.setAttribute("atr_right", false), 0);  // no bytes yet
  model.setData(tools::buildModelFile(quadModel()));
  EXPECT_EQ(model.setAttribute("atr_right", false), 0);  // not prepared
  model.prepare();
  struct Case {
    const char* name;
    bool on;
    int result;
    uint32_t mask;
  };
  // attributeMask starts with all bits set. Turning off atr_right (index 1) clears bit 1, giving
  // 0xFFFFFFFD, and then atr_other (index 0) clears bit 0, giving 0xFFFFFFFC. An upper-case name
  // or a prefix returns 0 and leaves the mask unchanged.
  for (Case c : {Case{"atr_right", false, 1, 0xFFFFFFFD}, Case{"atr_other", false, 1, 0xFFFFFFFC},
                 Case{"ATR_RIGHT", true, 0, 0xFFFFFFFC}, Case{"atr_righ", true, 0, 0xFFFFFFFC},
                 Case{"atr_right", true, 1, 0xFFFFFFFE}}) {
    EXPECT_EQ(model.setAttribute(c.name, c.on), c.result) << c.name;
    EXPECT_EQ(model.attributeMask, c.mask) << c.name;
  }
  EXPECT_EQ(model.shapeMask, 0u);
  // shp_cut is shape index 1, so it sets bit 1 (0x2) in a mask that starts at zero.
  EXPECT_EQ(model.setShape("shp_cut", true), 1);
  EXPECT_EQ(model.shapeMask, 0x2u);
  EXPECT_EQ(model.setShape("shp_none", true), 0);
  EXPECT_EQ(model.setShape("shp_cut", false), 1);
  EXPECT_EQ(model.shapeMask, 0u);
}

TEST_F(ModelTest, BoundingBoxesAndTables) {
  float box[8] = {};
  EXPECT_EQ(model.getBoundingBox(0, box), 0);
  loadQuads();
  ASSERT_EQ(model.getBoundingBox(0, box), 1);
  EXPECT_EQ(std::vector<float>(box, box + 8), (std::vector<float>{-1, -0.5f, 0.5f, 1, 1, 0.5f, 0.5f, 1}));
  ASSERT_EQ(model.getBoundingBox(1, box), 1);
  EXPECT_EQ(box[4], 1.0f);
  // The fixture has two boxes, so index 2 returns 0.
  EXPECT_EQ(model.getBoundingBox(2, box), 0);
  const auto& l = model.layout();
  EXPECT_FALSE(l.damaged);
  EXPECT_EQ(l.meshCount, 2u);
  EXPECT_EQ(l.submeshCount, 2u);
  EXPECT_EQ(l.boneTableCount, 1u);
  EXPECT_EQ(l.shapeValueCount, 3u);
  // bonesAt holds one 32-bit string offset per bone. The entry at bonesAt+4 is the second bone,
  // j_unknown.
  EXPECT_EQ(l.string(model.bytes().u32(l.bonesAt + 4)), "j_unknown");
}

// Every prefix of the model, and headers whose counts run past the block,
// are laid out without reading past the bytes.
TEST_F(ModelTest, DamagedModelsStayInsideTheirBytes) {
  const std::vector<uint8_t> whole = tools::buildModelFile(quadModel());
  auto exercise = [](std::vector<uint8_t> bytes) {
    CQorinModel m;
    m.setData(std::move(bytes));
    m.prepare();
    m.setAttribute("atr_right", false);
    m.setShape("shp_cut", true);
    float box[8];
    m.getBoundingBox(0, box);
  };
  for (size_t cut = 0; cut <= whole.size(); cut += 3) exercise(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
  CQorinModel probe;
  probe.setData(whole);
  probe.prepare();
  const size_t header = probe.layout().headerAt;
  // Each even header offset from 4 to 38 in turn gets the bytes FF 7F. Read as a little-endian
  // 16-bit count, that is 0x7FFF, far past the block.
  for (uint32_t field = 4; field < 40; field += 2) {
    std::vector<uint8_t> bytes = whole;
    bytes[header + field] = 0xFF;
    bytes[header + field + 1] = 0x7F;
    exercise(bytes);
  }
}

}  // namespace
}  // namespace qorin::test
