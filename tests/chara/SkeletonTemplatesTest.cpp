// ".est" lookups and their bounds.
#include "CharaFixture.h"
#include "tools/chara/EstWriter.h"

namespace qorin::test {
namespace {

// These four paths are the tables that skeletonTemplate reads; the expectations below tie
// kTemplateFace to the face table, kTemplateHair to the hair table, kTemplateHeadExtra to
// extra_met and kTemplateBodyExtra to extra_top.
constexpr const char* kFacePath = "chara/xls/charadb/faceSkeletonTemplate.est";
constexpr const char* kHairPath = "chara/xls/charadb/hairSkeletonTemplate.est";
constexpr const char* kMetPath = "chara/xls/charadb/extra_met.est";
constexpr const char* kTopPath = "chara/xls/charadb/extra_top.est";

class SkeletonTemplates : public CharaTest {};

TEST_F(SkeletonTemplates, LooksUpEachTableByRaceAndPart) {
  tools::ArchiveWriter archive;
  // Key (101, 5) is stored twice, first with 7 and then with 9, so the lookup must stop at the
  // first match in stored order. Key (201, 5) is absent and gives -1.
  archive.addStandard(kFacePath, tools::makeEst({{101, 1, 2}, {101, 5, 7}, {101, 5, 9}, {201, 1, 3}}));
  archive.addStandard(kHairPath, tools::makeEst({{101, 1, 11}}));
  archive.addStandard(kMetPath, tools::makeEst({{101, 1, 12}}));
  archive.addStandard(kTopPath, tools::makeEst({{101, 1, 13}}));
  use(archive);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 101, 5), 7) << "first match";
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 201, 1), 3);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 201, 5), -1);
  EXPECT_EQ(skeletonTemplate(kTemplateHair, 101, 1), 11);
  EXPECT_EQ(skeletonTemplate(kTemplateHeadExtra, 101, 1), 12);
  EXPECT_EQ(skeletonTemplate(kTemplateBodyExtra, 101, 1), 13);
  // Kinds 0 and 5 name none of the four tables, so they give -1 even though key (101, 1) exists in
  // every table.
  EXPECT_EQ(skeletonTemplate(0, 101, 1), -1);
  EXPECT_EQ(skeletonTemplate(5, 101, 1), -1);
}

TEST_F(SkeletonTemplates, CountsAndOffsetsAreCheckedAgainstTheFile) {
  tools::ArchiveWriter archive;
  // Count 0.
  archive.addStandard(kFacePath, tools::makeEst({}));
  // A count far past the file: keys inside are still found only with their values inside.
  std::vector<uint8_t> hair = tools::makeEst({{101, 1, 11}, {101, 2, 12}});
  // These four bytes are overwritten with a huge count. Key (101, 1) still lies inside the file,
  // but the lookup must not return a value whose position, taken from that count, falls past the
  // end.
  hair[0] = 0xFF, hair[1] = 0xFF, hair[2] = 0xFF, hair[3] = 0x7F;
  archive.addStandard(kHairPath, hair);
  // Values cut off: the second key has no value.
  std::vector<uint8_t> met = tools::makeEst({{101, 1, 21}, {101, 2, 22}});
  // Dropping the last two bytes cuts off only the final value. Key (101, 1) still gives 21, and
  // key (101, 2) gives -1.
  met.resize(met.size() - 2);
  archive.addStandard(kMetPath, met);
  use(archive);
  EXPECT_EQ(skeletonTemplate(kTemplateFace, 101, 1), -1);
  EXPECT_EQ(skeletonTemplate(kTemplateHair, 101, 1), -1);
  EXPECT_EQ(skeletonTemplate(kTemplateHair, 101, 3), -1);
  EXPECT_EQ(skeletonTemplate(kTemplateHeadExtra, 101, 1), 21);
  EXPECT_EQ(skeletonTemplate(kTemplateHeadExtra, 101, 2), -1);
  // No extra_top file was added to the archive, so the body-extra lookup finds no table and
  // returns -1.
  EXPECT_EQ(skeletonTemplate(kTemplateBodyExtra, 101, 1), -1) << "missing file";
}

}  // namespace
}  // namespace qorin::test
