// Each character table against bytes written out by hand: the writers and the
// readers share the tables' field offsets, so a wrong offset in both still
// fails here. Every case checks the writer's bytes and then reads the
// hand-written bytes back through the reader.
#include <cstring>
#include <initializer_list>

#include "CharaFixture.h"
#include "tools/chara/CmpWriter.h"
#include "tools/chara/EqdpWriter.h"
#include "tools/chara/EqpWriter.h"
#include "tools/chara/EstWriter.h"
#include "tools/chara/ImcWriter.h"
#include "tools/chara/PbdWriter.h"
#include "tools/chara/PltWriter.h"

namespace qorin::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the listed byte runs.
Bytes bytesOf(std::initializer_list<std::initializer_list<uint8_t>> runs) {
  Bytes out;
  for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
  return out;
}

// A file of `size` zero bytes with the listed bytes placed at their offsets.
Bytes zerosWith(size_t size, std::initializer_list<std::pair<size_t, std::initializer_list<uint8_t>>> placed) {
  Bytes out(size, 0);
  for (const auto& [at, run] : placed) std::copy(run.begin(), run.end(), out.begin() + at);
  return out;
}

void expectImc(const ImcEntry& e, uint8_t version, uint8_t decal, uint16_t attributes, uint8_t vfx, uint8_t last) {
  EXPECT_EQ(e.materialVersion, version);
  EXPECT_EQ(e.decal, decal);
  EXPECT_EQ(e.attributeMask, attributes);
  EXPECT_EQ(e.vfxId, vfx);
  EXPECT_EQ(e.lastByte, last);
}

class CharaTableFormats : public CharaTest {
 protected:
  // Puts one file into an otherwise empty game folder.
  void useFile(const char* path, const Bytes& bytes) {
    tools::ArchiveWriter archive;
    archive.addStandard(path, bytes);
    use(archive);
  }
};

TEST_F(CharaTableFormats, Imc) {
  tools::ImcWriter imc(0b0101, 0x1234);  // parts 0 and 2
  imc.set(0, 0, {1, 2, 0x0304, 5, 6});
  imc.set(1, 2, {7, 8, 0x090A, 11, 12});
  const Bytes expected = bytesOf({
      {0x34, 0x12, 0x05, 0x00},            // first word, part mask
      {0x01, 0x02, 0x04, 0x03, 0x05, 0x06},  // variant 0, part 0
      {0x00, 0x00, 0xFF, 0x03, 0x00, 0x00},  // variant 0, part 2: the default entry
      {0x00, 0x00, 0xFF, 0x03, 0x00, 0x00},  // variant 1, part 0: the default entry
      {0x07, 0x08, 0x0A, 0x09, 0x0B, 0x0C},  // variant 1, part 2
  });
  EXPECT_EQ(imc.bytes(), expected);

  const ByteView file(expected.data(), expected.size());
  expectImc(lookupImc(file, 0, 0), 1, 2, 0x0304, 5, 6);
  expectImc(lookupImc(file, 1, 2), 7, 8, 0x090A, 11, 12);
  expectImc(lookupImc(file, 1, 3), 7, 8, 0x090A, 11, 12);  // part 3's bit is clear: part 2's entry
  expectImc(lookupImc(file, 2, 0), 0, 0, 0x03FF, 0, 0);    // past the end
}

TEST_F(CharaTableFormats, Eqdp) {
  tools::EqdpWriter eqdp(2);
  eqdp.set(1, 0x1122);  // block 0
  eqdp.set(5, 0x5566);  // block 2; block 1 absent
  const Bytes expected = bytesOf({
      {0x00, 0x00, 0x02, 0x00, 0x03, 0x00},  // not read, block size 2, three blocks
      {0x00, 0x00, 0xFF, 0xFF, 0x02, 0x00},  // block starts: 0, absent, 2
      {0x00, 0x00, 0x22, 0x11},              // block 0: set ids 0 and 1
      {0x00, 0x00, 0x66, 0x55},              // block 2: set ids 4 and 5
  });
  EXPECT_EQ(eqdp.bytes(), expected);

  const ByteView file(expected.data(), expected.size());
  EXPECT_EQ(eqdpEntry(file, 1), 0x1122);
  EXPECT_EQ(eqdpEntry(file, 5), 0x5566);
  EXPECT_EQ(eqdpEntry(file, 4), 0);
  EXPECT_EQ(eqdpEntry(file, 3), 0) << "absent block";
  EXPECT_EQ(eqdpEntry(file, 6), 0) << "past the block count";
}

TEST_F(CharaTableFormats, Eqp) {
  tools::EqpWriter eqp;
  eqp.set(3, tools::eqpBytes(0x0807060504030201));
  eqp.set(2 * 160 + 1, tools::eqpBytes(0x1817161514131211));
  // Blocks 0 and 2 stored (mask 0b101), 1280 bytes each; block 2 follows
  // block 0 directly.
  const Bytes expected = zerosWith(2 * 1280, {
                                                 {0, {0x05}},                                             // mask
                                                 {24, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},  // set id 3
                                                 {1288, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}},  // 321
                                             });
  EXPECT_EQ(eqp.bytes(), expected);

  useFile("chara/xls/equipmentParameter/equipmentParameter.eqp", expected);
  const uint8_t* entry = eqpEntry(2 * 160 + 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Bytes(entry, entry + 8), Bytes({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
  entry = eqpEntry(3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry[0], 0x01);
  EXPECT_EQ(eqpEntry(160), nullptr) << "block 1 is not stored";
}

TEST_F(CharaTableFormats, Est) {
  const Bytes expected = bytesOf({
      {0x02, 0x00, 0x00, 0x00},                          // two keys
      {0x01, 0x00, 0x65, 0x00, 0x05, 0x00, 0xC9, 0x00},  // (101 << 16) + 1, (201 << 16) + 5
      {0x02, 0x00, 0x07, 0x00},                          // skeletons 2 and 7
  });
  EXPECT_EQ(tools::makeEst({{101, 1, 2}, {201, 5, 7}}), expected);

  useFile("chara/xls/charadb/faceSkeletonTemplate.est", expected);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 101, 1), 2);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 201, 5), 7);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 201, 1), -1);
}

TEST_F(CharaTableFormats, Cmp) {
  const int group = tools::CmpWriter::group(1, 2, 1);  // 4 + 2 + 1 - 2
  ASSERT_EQ(group, 5);
  tools::CmpWriter cmp;
  cmp.setShared(1, {1, 2, 3, 4});
  cmp.setShared(2, {9, 10, 11, 12});
  cmp.setDecal(2, {5, 6, 7, 8});
  cmp.setGroupColour(group, 3, {21, 22, 23, 24});
  cmp.setGroupPair(group, 4, {31, 32, 33, 34}, {35, 36, 37, 38});
  cmp.setGroupThird(group, 5, {41, 42, 43, 44});
  // Six 5120-byte groups; group 5 starts at 25600.
  const Bytes expected = zerosWith(6 * 5120, {
                                                 {4, {1, 2, 3, 4}},                      // shared 1
                                                 {8, {9, 10, 11, 12}},                   // shared 2
                                                 {4104, {5, 6, 7, 8}},                   // decal 2
                                                 {25612, {21, 22, 23, 24}},              // group colour 3
                                                 {26656, {31, 32, 33, 34, 35, 36, 37, 38}},  // pair 4
                                                 {28692, {41, 42, 43, 44}},              // third 5
                                             });
  EXPECT_EQ(cmp.bytes(), expected);

  useFile("chara/xls/charamake/human.cmp", expected);
  HumanParams block;
  block.race() = 1;
  block.tribe() = 2;
  block.sex() = 1;
  block.customize[kCustomizeSkinColour] = 3;
  block.customize[kCustomizeHairColour] = 4;
  block.customize[kCustomizeGroupColour] = 5;
  block.customize[kCustomizeSharedColourA] = 1;
  block.customize[kCustomizeSharedColourB] = 2;
  block.customize[kCustomizeDecalColour] = 2;
  Vector4 colours[kCharamakeColourCount];
  Vector4 decal;
  charamakeColours(block, colours, decal);
  // The block keeps the palette bytes behind each colour, in colour order.
  const Bytes kept(block.charamake, block.charamake + 40);
  EXPECT_EQ(kept, bytesOf({{21, 22, 23, 24},
                           {16, 16, 16, 255},
                           {0, 0, 0, 0},
                           {31, 32, 33, 34},
                           {35, 36, 37, 38},
                           {31, 32, 33, 34},
                           {9, 10, 11, 12},
                           {1, 2, 3, 4},
                           {41, 42, 43, 44},
                           {5, 6, 7, 8}}));
}

TEST_F(CharaTableFormats, Pbd) {
  tools::PbdFile pbd;
  pbd.deformers = {{101, 0, {}}, {201, 1, {{"j_a", {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0}}}}};
  pbd.nodes = {{-1, 0}, {0, 1}};
  const Bytes one = {0x00, 0x00, 0x80, 0x3F}, two = {0x00, 0x00, 0x00, 0x40}, zero = {0, 0, 0, 0};
  Bytes expected = bytesOf({
      {0x02, 0x00, 0x00, 0x00},                          // two deformers
      {0x65, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00},  // race 101, node 0, bones at 36
      {0xC9, 0x00, 0x01, 0x00, 0x28, 0x00, 0x00, 0x00},  // race 201, node 1, bones at 40
      {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // node 0: root, header 0
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00},  // node 1: parent 0, header 1
      {0x00, 0x00, 0x00, 0x00},                          // 36: no bones
      {0x01, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00},  // 40: one bone, its name at +56, padding
  });
  for (const Bytes* f : {&one, &zero, &zero, &two, &zero, &one, &zero, &zero, &zero, &zero, &one, &zero})
    expected.insert(expected.end(), f->begin(), f->end());  // 48: the matrix, row by row
  for (uint8_t c : {'j', '_', 'a', '\0'}) expected.push_back(c);  // 96: the name
  EXPECT_EQ(tools::makePbd(pbd), expected);

  useFile("chara/xls/boneDeformer/human.pbd", expected);
  Matrix m;
  ASSERT_TRUE(deformerMatrix(101, 201, "j_a", m));
  EXPECT_FLOAT_EQ(m.m[0][3], 2.0f);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
}

TEST_F(CharaTableFormats, Plt) {
  tools::PltFile plt;
  plt.animations = {{tools::kPltOwnerListed | tools::kPltHuman, "f", "a"}, {tools::kPltGeneral | tools::kPltHuman, "f", "b"}};
  tools::PltOwner owner;
  owner.ownerId = 101;
  owner.tableKind = kPapHuman;
  owner.setNumber = 1;
  owner.setGroup(0);
  plt.owners = {owner};
  plt.redirects = {{201, kPapHuman, 2, "g"}};
  Bytes expected = bytesOf({
      {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},  // two animations, one owner, not read
      {0x70, 0x00, 0x00, 0x00, 0x74, 0x00, 0x00, 0x00},  // folder area at 112, name area at 116
      {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 16: listed, human; "f", "a"
      {0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00},  // 24: general, human; "f", "b"
      {0x65, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},  // 32: owner 101, kind 0, set 1, first group 0
      {0x01},                                            // group 0 redirected
  });
  expected.resize(104, 0);  // the rest of the group bits
  const Bytes tail = bytesOf({
      {0xC9, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00},  // 104: redirect to owner 201, kind 0, set 2, "g"
      {'f', 0, 'g', 0},                                  // 112: folders
      {'a', 0, 'b', 0},                                  // 116: names
  });
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(tools::makePlt(plt), expected);

  useFile("chara/xls/animation/papLoadTable.plt", expected);
  EXPECT_EQ(listAnimationPaths(kPapHuman, 101, 1),
            std::vector<std::string>({"chara/human/c0201/animation/a0002/g/a.pap"}));
  EXPECT_EQ(listAnimationPaths(kPapHuman, 301, 1),
            std::vector<std::string>(
                {"chara/human/c0301/animation/a0001/f/a.pap", "chara/human/c0301/animation/a0001/f/b.pap"}));
}

}  // namespace
}  // namespace qorin::test
