// ".pbd" chains: the product of the matrices from the character's race up to
// the model race, and every way a chain can end.
#include "CharaFixture.h"
#include "tools/chara/PbdWriter.h"

namespace qorin::test {
namespace {

constexpr const char* kPbdPath = "chara/xls/boneDeformer/human.pbd";

tools::Affine3x4 scale(float s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0}; }
tools::Affine3x4 translate(float x, float y, float z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z}; }

bool isIdentity(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

class BoneDeformer : public CharaTest {
 protected:
  // Tree: 101 (root, node 0) <- 201 (node 1) <- 401 (node 2); 301 at node 3
  // under 101. Each deformer moves or scales "j_kosi".
  tools::PbdFile tree() {
    tools::PbdFile f;
    f.deformers = {
        {101, 0, {{"j_kosi", translate(100, 0, 0)}}},
        {201, 1, {{"j_asi", scale(5)}, {"j_kosi", scale(2)}}},
        {401, 2, {{"j_kosi", translate(1, 2, 3)}, {"j_kosi", scale(9)}}},
        {301, 3, {}},
    };
    f.nodes = {{-1, 0}, {0, 1}, {1, 2}, {0, 3}};
    return f;
  }
  void write(const tools::PbdFile& f) {
    tools::ArchiveWriter archive;
    archive.addStandard(kPbdPath, tools::makePbd(f));
    use(archive);
  }
};

TEST_F(BoneDeformer, MultipliesUpToTheModelRace) {
  write(tree());
  Matrix m;
  // 401 wearing a 101 model: 401's matrix (first match) times 201's.
  ASSERT_TRUE(deformerMatrix(101, 401, "j_kosi", m));
  // translate(1,2,3) x scale(2) as 3x4 affine matrices (column vectors).
  const float expected[3][4] = {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected[r][c]) << r << "," << c;
  EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);

  // 401 wearing a 201 model: 401's matrix alone.
  ASSERT_TRUE(deformerMatrix(201, 401, "j_kosi", m));
  EXPECT_FLOAT_EQ(m.m[0][3], 1.0f);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);

  // A bone only some deformers list.
  ASSERT_TRUE(deformerMatrix(101, 401, "j_asi", m));
  EXPECT_FLOAT_EQ(m.m[1][1], 5.0f);
  ASSERT_TRUE(deformerMatrix(101, 401, "j_none", m));
  EXPECT_TRUE(isIdentity(m));
}

TEST_F(BoneDeformer, EndsWithTheIdentity) {
  write(tree());
  Matrix m;
  EXPECT_TRUE(deformerMatrix(401, 401, "j_kosi", m)) << "same race";
  EXPECT_TRUE(isIdentity(m));
  EXPECT_FALSE(deformerMatrix(101, 9999, "j_kosi", m)) << "race not in the file";
  EXPECT_TRUE(isIdentity(m));
  EXPECT_FALSE(deformerMatrix(301, 401, "j_kosi", m)) << "chain reaches the root without the model race";
  EXPECT_TRUE(isIdentity(m));
}

TEST_F(BoneDeformer, MissingFileGivesTheIdentity) {
  useEmpty();
  Matrix m;
  m.m[0][0] = 7;
  EXPECT_FALSE(deformerMatrix(101, 201, "j_kosi", m));
  EXPECT_TRUE(isIdentity(m));
}

TEST_F(BoneDeformer, ParentLinksFormingALoopEnd) {
  tools::PbdFile f = tree();
  f.nodes[0].parent = 2;  // 101's node now points back down to 401's
  write(f);
  Matrix m;
  EXPECT_FALSE(deformerMatrix(301, 401, "j_kosi", m));
  EXPECT_TRUE(isIdentity(m));
  f.nodes[2].parent = 2;  // a node that is its own parent
  startAfresh();
  write(f);
  EXPECT_FALSE(deformerMatrix(301, 401, "j_kosi", m));
}

TEST_F(BoneDeformer, DamagedIndicesAndOffsetsAreChecked) {
  struct Case {
    const char* what;
    void (*damage)(tools::PbdFile&);
  } cases[] = {
      {"parent past the nodes", [](tools::PbdFile& f) { f.nodes[2].parent = 40; }},
      {"header index past the deformers", [](tools::PbdFile& f) { f.nodes[1].header = 40; }},
      {"negative header index", [](tools::PbdFile& f) { f.nodes[1].header = -3; }},
      {"start node past the nodes", [](tools::PbdFile& f) { f.deformers[2].node = 99; }},
  };
  for (const Case& c : cases) {
    tools::PbdFile f = tree();
    c.damage(f);
    startAfresh();
    write(f);
    Matrix m;
    EXPECT_FALSE(deformerMatrix(101, 401, "j_kosi", m)) << c.what;
    EXPECT_TRUE(isIdentity(m)) << c.what;
  }

  // A deformer count past the file, and a bone block past the end.
  std::vector<uint8_t> bytes = tools::makePbd(tree());
  std::vector<uint8_t> counted = bytes;
  counted[3] = 0x7F;
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 20);  // the last matrices are cut off
  for (const auto& damaged : {counted, cut}) {
    startAfresh();
    tools::ArchiveWriter archive;
    archive.addStandard(kPbdPath, damaged);
    use(archive);
    Matrix m;
    deformerMatrix(101, 401, "j_kosi", m);  // must not read past the file
    deformerMatrix(101, 301, "j_kosi", m);
  }
}

}  // namespace
}  // namespace qorin::test
