// The animation load table: records by kind, owner records with redirects,
// the name wildcard and the bounds of a damaged table.
#include <cstring>

#include "CharaFixture.h"
#include "tools/chara/PltWriter.h"

namespace qorin::test {
namespace {

using tools::kPltGeneral;
using tools::kPltHuman;
using tools::kPltMonster;
using tools::kPltOwnerListed;
using tools::kPltDemihuman;

constexpr const char* kPltPath = "chara/xls/animation/papLoadTable.plt";

class PapLoadTable : public CharaTest {
 protected:
  // Records 0 to 7: two groups of four; group 1 is redirected for the owner
  // (human 101, set 1) to redirect group 3.
  tools::PltFile table() {
    tools::PltFile f;
    f.animations = {
        {kPltOwnerListed | kPltHuman, "bt_common", "idle"},                      // 0
        {kPltGeneral | kPltHuman, "bt_common", "walk"},                          // 1: not listed for owners
        {kPltOwnerListed | kPltGeneral | kPltMonster, "mon_sp", "attack"},       // 2
        {kPltOwnerListed | kPltGeneral | kPltDemihuman | kPltHuman, "resident", "base"},  // 3
        {kPltOwnerListed | kPltHuman, "emote", "sit"},                           // 4
        {kPltOwnerListed | kPltHuman, "emote", "wave"},                          // 5
        {kPltHuman, "emote", "never"},                                           // 6: applies to nobody
        {kPltOwnerListed | kPltHuman, "bt_common", "emote/dance*"},              // 7
    };
    tools::PltOwner owner;
    owner.ownerId = 101;
    owner.tableKind = 0;
    owner.setNumber = 1;
    owner.firstRedirectGroup = 3;
    owner.setGroup(0);
    owner.setGroup(1);
    tools::PltOwner other;
    other.ownerId = 101;
    other.tableKind = 0;
    other.setNumber = 2;  // same owner, another set
    f.owners = {other, owner};
    f.redirects.resize(24);
    for (int i = 0; i < 24; ++i) f.redirects[i] = {int16_t(i), 0, int16_t(1), "redirect" + std::to_string(i)};
    f.redirects[17] = {201, 0, 3, "borrowed"};
    f.redirects[12] = {7001, 1, 2, "from_monster"};
    return f;
  }
  void write(const tools::PltFile& f) {
    tools::ArchiveWriter archive;
    archive.addStandard(kPltPath, tools::makePlt(f));
    use(archive);
  }
  void writeBytes(const std::vector<uint8_t>& bytes) {
    startAfresh();
    tools::ArchiveWriter archive;
    archive.addStandard(kPltPath, bytes);
    use(archive);
  }
};

TEST_F(PapLoadTable, OwnerRecordSelectsListedRecordsAndRedirects) {
  write(table());
  const std::vector<std::string> expected = {
      // record 0: group 0 bit set, redirect (3 + 0) * 4 + 0 = 12
      "chara/monster/m7001/animation/a0002/from_monster/idle.pap",
      // record 3: redirect 15
      "chara/human/c0015/animation/a0001/redirect15/base.pap",
      // record 4: group 1, redirect (3 + 1) * 4 + 0 = 16
      "chara/human/c0016/animation/a0001/redirect16/sit.pap",
      // record 5: redirect (3 + 1) * 4 + 1 = 17
      "chara/human/c0201/animation/a0003/borrowed/wave.pap",
      // record 7: redirect 19; the star stays in the path
      "chara/human/c0019/animation/a0001/redirect19/emote/dance*.pap",
  };
  EXPECT_EQ(listAnimationPaths(kPapHuman, 101, 1), expected);
}

TEST_F(PapLoadTable, WithoutOwnerRecordTheGeneralBitsApply) {
  write(table());
  // Any of the bits 0, 1 and 5 to 11 with the kind bit: all but records 2 and 6.
  EXPECT_EQ(listAnimationPaths(kPapHuman, 201, 1),
            (std::vector<std::string>{"chara/human/c0201/animation/a0001/bt_common/idle.pap",
                                      "chara/human/c0201/animation/a0001/bt_common/walk.pap",
                                      "chara/human/c0201/animation/a0001/resident/base.pap",
                                      "chara/human/c0201/animation/a0001/emote/sit.pap",
                                      "chara/human/c0201/animation/a0001/emote/wave.pap",
                                      "chara/human/c0201/animation/a0001/bt_common/emote/dance*.pap"}));
  EXPECT_EQ(listAnimationPaths(kPapMonster, 7001, 4),
            (std::vector<std::string>{"chara/monster/m7001/animation/a0004/mon_sp/attack.pap"}));
  EXPECT_EQ(listAnimationPaths(kPapDemihuman, 1003, 1),
            (std::vector<std::string>{"chara/demihuman/d1003/animation/a0001/resident/base.pap"}));
  // Set 2 of the same owner has an owner record without redirects.
  EXPECT_EQ(listAnimationPaths(kPapHuman, 101, 2).front(), "chara/human/c0101/animation/a0002/bt_common/idle.pap");
}

TEST_F(PapLoadTable, WeaponGetsItsResidentPathAlone) {
  useEmpty();
  EXPECT_EQ(listAnimationPaths(kPapWeapon, 201, 1),
            (std::vector<std::string>{"chara/weapon/w0201/animation/a0001/wp_common/resident/weapon.pap"}));
  EXPECT_EQ(findAnimationPath(kPapWeapon, 201, 1, "x", "y"),
            "chara/weapon/w0201/animation/a0001/wp_common/resident/weapon.pap");
  EXPECT_TRUE(listAnimationPaths(kPapHuman, 101, 1).empty()) << "missing table";
  EXPECT_EQ(findAnimationPath(kPapHuman, 101, 1, "bt_common", "emote/dance05_loop"),
            "chara/human/c0101/animation/a0001/bt_common/emote/dance05_loop.pap");
}

TEST_F(PapLoadTable, FindAnimationPathMatchesExactlyOrByWildcard) {
  tools::PltFile f = table();
  write(f);
  // The star record (7) is redirected to 19 and keeps the asked name.
  EXPECT_EQ(findAnimationPath(kPapHuman, 101, 1, "bt_common", "emote/dance05_loop"),
            "chara/human/c0019/animation/a0001/redirect19/emote/dance05_loop.pap");
  EXPECT_EQ(findAnimationPath(kPapHuman, 101, 1, "bt_common", "emote/danc"),
            "chara/human/c0101/animation/a0001/bt_common/emote/danc.pap")
      << "shorter than the prefix: fallback";
  // An exact record without a redirect: the owner's own folder.
  EXPECT_EQ(findAnimationPath(kPapHuman, 101, 2, "bt_common", "idle"),
            "chara/human/c0101/animation/a0002/bt_common/idle.pap");
  // The folder must match exactly.
  EXPECT_EQ(findAnimationPath(kPapHuman, 101, 1, "bt_commonx", "emote/dance05_loop"),
            "chara/human/c0101/animation/a0001/bt_commonx/emote/dance05_loop.pap");
  // No owner record: fallback whatever the records say.
  EXPECT_EQ(findAnimationPath(kPapHuman, 301, 1, "bt_common", "idle"),
            "chara/human/c0301/animation/a0001/bt_common/idle.pap");
}

TEST_F(PapLoadTable, DamagedTableIsReadOnlyWhereItHoldsBytes) {
  std::vector<uint8_t> good = tools::makePlt(table());

  // Redirects cut off: a redirect index past the end gives no redirect.
  tools::PltFile fewer = table();
  fewer.redirects.resize(17);
  writeBytes(tools::makePlt(fewer));
  std::vector<std::string> paths = listAnimationPaths(kPapHuman, 101, 1);
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths[2], "chara/human/c0016/animation/a0001/redirect16/sit.pap");
  EXPECT_EQ(paths[3], "chara/human/c0101/animation/a0001/emote/wave.pap");

  // Counts far past the file, string areas outside it, a truncated file.
  std::vector<uint8_t> counts = good;
  counts[0] = counts[1] = counts[2] = counts[3] = 0xFF;
  std::vector<uint8_t> areas = good;
  areas[8] = areas[9] = areas[10] = 0xFF;  // folder area far outside
  std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
  std::vector<uint8_t> tiny(good.begin(), good.begin() + 10);
  for (const auto& damaged : {counts, areas, cut, tiny}) {
    writeBytes(damaged);
    for (int kind : {0, 1, 2}) {
      for (const std::string& path : listAnimationPaths(kind, 101, 1)) EXPECT_LT(path.size(), 300u);
      EXPECT_FALSE(findAnimationPath(kind, 101, 1, "bt_common", "idle").empty());
    }
  }
  writeBytes(areas);
  EXPECT_TRUE(listAnimationPaths(kPapHuman, 201, 1).empty()) << "records whose strings lie outside are skipped";
}

// A damaged table whose records all point into a string area that runs to the
// end of the file without a terminator: every record is skipped, and finding
// that out reads the area once, not once a record (sixty thousand records
// over a megabyte: tens of gigabytes read for every list that way).
TEST_F(PapLoadTable, UnterminatedStringsAreSkippedWithoutRescanningTheArea) {
  constexpr uint32_t kRecords = 60000;
  constexpr size_t kAreaBytes = 1024 * 1024;
  const uint32_t area = 16 + 8 * kRecords;
  std::vector<uint8_t> bytes(area + kAreaBytes, 'a');
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put16(0, uint16_t(kRecords));
  put16(2, 0);  // no owners
  put32(4, 0);
  put32(8, area);
  put32(12, area);
  for (uint32_t r = 0; r < kRecords; ++r) {
    put32(16 + 8 * r, kPltGeneral | kPltHuman | kPltMonster | kPltDemihuman);
    put16(16 + 8 * r + 4, uint16_t(r % 4096));
    put16(16 + 8 * r + 6, uint16_t(r % 4096));
  }
  writeBytes(bytes);
  for (int kind : {kPapHuman, kPapMonster, kPapDemihuman}) {
    EXPECT_TRUE(listAnimationPaths(kind, 301, 1).empty()) << kind;
    EXPECT_EQ(findAnimationPath(kind, 301, 1, "a", "a"), papOwnerPrefix(kind, 301) + "/animation/a0001/a/a.pap");
  }

  // The last byte a terminator: the strings end there, and the first record's
  // folder and name are the whole area.
  bytes.resize(area + 8);
  bytes.back() = 0;
  writeBytes(bytes);
  const std::vector<std::string> paths = listAnimationPaths(kPapHuman, 301, 1);
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths[0], "chara/human/c0301/animation/a0001/aaaaaaa/aaaaaaa.pap");
}

}  // namespace
}  // namespace qorin::test
