// Which race's model a piece uses: the ".eqdp" entries, their bounds and the
// model race fallbacks.
#include "CharaFixture.h"
#include "chara/CharaPaths.h"
#include "tools/chara/EqdpWriter.h"

namespace qorin::test {
namespace {

// Builds the per-race equipment table path, with the race code zero-padded to four digits, so 201
// becomes ".../c0201.eqdp".
std::string equipmentTablePath(int raceCode) {
  return formatGamePath("chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", raceCode);
}
// Accessory counterpart of equipmentTablePath, with the same four-digit race numbering.
std::string accessoryTablePath(int raceCode) {
  return formatGamePath("chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp", raceCode);
}

// The writer is built with 100 entries per block, so offset 250 falls in block 2 (250 / 100) and
// 150 in block 1, which stores no entries.
TEST(EqdpEntry, ReadsBlocksAndBoundsEveryOffset) {
  tools::EqdpWriter writer(100);
  writer.set(5, 0x0002);
  writer.set(250, 0x0208);  // block 2; block 1 is absent
  // With four blocks, offsets 400 and above land in block 4 or later and must read as 0.
  writer.setBlockCount(4);
  std::vector<uint8_t> bytes = writer.bytes();
  ByteView view(bytes.data(), bytes.size());
  EXPECT_EQ(eqdpEntry(view, 5), 0x0002);
  EXPECT_EQ(eqdpEntry(view, 6), 0);
  EXPECT_EQ(eqdpEntry(view, 250), 0x0208);
  EXPECT_EQ(eqdpEntry(view, 150), 0) << "absent block (0xFFFF)";
  EXPECT_EQ(eqdpEntry(view, 350), 0) << "block 3 absent";
  EXPECT_EQ(eqdpEntry(view, 400), 0) << "block past the block count";
  // The largest unsigned offset must not wrap into a stored block.
  EXPECT_EQ(eqdpEntry(view, 0xFFFFFFFFu), 0);
  // The view drops its last 2 * 50 bytes, so the place where entry 250 sits lies outside the bytes
  // handed to eqdpEntry.
  EXPECT_EQ(eqdpEntry(view.sub(0, bytes.size() - 2 * 50), 250), 0) << "entry past the file's end";
  // An empty view yields 0 instead of failing.
  EXPECT_EQ(eqdpEntry(ByteView(), 5), 0);

  // A block start that points past the entries.
  std::vector<uint8_t> wild = bytes;
  // Bytes 6 and 7 get a large value that the lookup for entry 5 must reject instead of reading
  // past the data.
  wild[6] = 0xF0, wild[7] = 0x7F;
  EXPECT_EQ(eqdpEntry(ByteView(wild.data(), wild.size()), 5), 0);

  // A block size of 0 is never divided by.
  std::vector<uint8_t> zero = bytes;
  // With bytes 2 and 3 cleared, the lookup returns 0 instead of faulting.
  zero[2] = zero[3] = 0;
  EXPECT_EQ(eqdpEntry(ByteView(zero.data(), zero.size()), 5), 0);
}

// Each test writes one equipment and one accessory table per listed race code, then decide() runs
// decideModelRace on a block that sets only the race code and one slot's set id.
class ModelRace : public CharaTest {
 protected:
  // Race codes that have their own body (part 1) model of set 50, and their
  // own hands (part 2) model of set 50 (none) so the tables exist but say no.
  void writeTables(const std::vector<int>& bodyOwners, const std::vector<int>& accessoryOwners = {}) {
    tools::ArchiveWriter archive;
    for (int code : kListedRaceCodes) {
      tools::EqdpWriter table;
      // Only the races named in bodyOwners get the body (part 1) model of set 50; every other
      // race's table exists but says no.
      if (std::find(bodyOwners.begin(), bodyOwners.end(), code) != bodyOwners.end()) table.setHasModel(50, 1);
      table.set(51, 0x0001);  // bit 2q is not read
      archive.addStandard(equipmentTablePath(code), table.bytes());
      tools::EqdpWriter accessory;
      // Only races in accessoryOwners get the part 0 model of set 50 in their accessory table.
      if (std::find(accessoryOwners.begin(), accessoryOwners.end(), code) != accessoryOwners.end())
        accessory.setHasModel(50, 0);
      archive.addStandard(accessoryTablePath(code), accessory.bytes());
    }
    use(archive);
  }
  // The default set 50 matches the set the tables describe, so a case differs only by race and
  // slot.
  int decide(int raceCode, int slot, int setId = 50) {
    HumanParams p;
    p.raceCode = raceCode;
    p.equipment[slot].setId = setId;
    decideModelRace(p, slot);
    return p.modelRace[slot];
  }
};

TEST_F(ModelRace, FallbacksByFamily) {
  // 1201 owns a body but no hands, so its hands case must walk the fallback chain.
  writeTables({201, 1101, 104, 901, 501, 1201 /* not for its hands */});
  struct Case {
    int raceCode, slot, expected;
  } cases[] = {
      {501, kSlotBody, 501},    // own model
      {301, kSlotBody, 101},    // odd hundreds: straight to 101
      {401, kSlotBody, 201},    // even: tries 201
      {1201, kSlotBody, 1201},  // own
      {1201, kSlotHands, 101},  // 1201 tries 1101, which has no hands either
      {201, kSlotBody, 201},
      {201, kSlotHands, 101},
      {1401, kSlotBody, 201},
      {204, kSlotBody, 104},  // family 4 tries 104
      {1104, kSlotBody, 1101},
      {1204, kSlotBody, 1101},
      {904, kSlotBody, 901},
      {104, kSlotBody, 104},
      {804, kSlotHands, 101},
      {302, kSlotBody, 101},  // family 2, odd hundreds
      {402, kSlotBody, 201},  // family 2, even: tries 201
      {402, kSlotHands, 101},
  };
  // The race and slot in each failure message identify the case.
  for (const Case& c : cases) EXPECT_EQ(decide(c.raceCode, c.slot), c.expected) << c.raceCode << " slot " << c.slot;
  // Every table stores 0x0001 at set 51, yet 1201 still ends at 101, so that bit never decides
  // ownership.
  EXPECT_EQ(decide(1201, kSlotBody, 51), 101) << "bit 2q is not read";
}

// With no race owning set 50, the 104 and 201 fallbacks fail their table check too and every case
// ends at 101.
TEST_F(ModelRace, FamilyFourFallsBackTo101WhenTheFallbackLacksTheModel) {
  writeTables({});
  EXPECT_EQ(decide(204, kSlotBody), 101);
  EXPECT_EQ(decide(104, kSlotBody), 101);
  EXPECT_EQ(decide(401, kSlotBody), 101);
}

// An empty archive with no table reads shows that race 101 is answered without any lookup.
TEST_F(ModelRace, Race101NeverReadsATable) {
  useEmpty();
  EXPECT_EQ(decide(101, kSlotBody), 101);
  EXPECT_EQ(decide(101, kSlotEars), 101);
  EXPECT_EQ(raceTableReads(), 0u);
}

// 201 and 204 own ears of set 50, but only the 201 family borrows them: 401 takes 201's, while 204
// and 402 drop to 101.
TEST_F(ModelRace, AccessorySlots) {
  writeTables({}, {201, 204});
  EXPECT_EQ(decide(201, kSlotEars), 201);
  EXPECT_EQ(decide(401, kSlotEars), 201);
  EXPECT_EQ(decide(204, kSlotEars), 101) << "family 4 accessories are always 101";
  EXPECT_EQ(decide(402, kSlotEars), 101) << "other families' accessories are always 101";
}

// With no tables at all, every race, slot and family ends at 101.
TEST_F(ModelRace, MissingTablesEndAt101) {
  useEmpty();
  EXPECT_EQ(decide(401, kSlotBody), 101);
  EXPECT_EQ(decide(1204, kSlotFeet), 101);
  EXPECT_EQ(decide(201, kSlotNeck), 101);
}

// The three accessory lookups depend on their order: the first reads 201's own file, the second
// loads the shared file, and after that the shared file answers even for 201.
TEST_F(ModelRace, SharedAccessoryTableOnceLoadedServesEveryRace) {
  tools::ArchiveWriter archive;
  tools::EqdpWriter own;
  own.setHasModel(7, 0);
  archive.addStandard(accessoryTablePath(201), own.bytes());
  tools::EqdpWriter shared;
  shared.setHasModel(7, 1);
  archive.addStandard("chara/xls/charadb/AccessoryDeformerParameter.eqdp", shared.bytes());
  use(archive);

  // Part 0 of the own file reads 0x0002, while part 1 of the shared file reads 0x0008.
  EXPECT_EQ(accessoryDeformerEntry(201, 7), 0x0002) << "listed race with its own file";
  EXPECT_EQ(accessoryDeformerEntry(9999, 7), 0x0008) << "unlisted race: the shared file";
  EXPECT_EQ(accessoryDeformerEntry(201, 7), 0x0008) << "the shared file now serves every race";
  // An unlisted race gets 0 from the equipment side, which has no shared file.
  EXPECT_EQ(equipmentDeformerEntry(9999, 7), 0) << "unlisted race has no equipment table";
}

// Race 301 has no accessory file of its own, so the shared file's part 2 value 0x0020 is returned.
TEST_F(ModelRace, ListedRaceWithoutItsOwnFileUsesTheSharedOne) {
  tools::ArchiveWriter archive;
  tools::EqdpWriter shared;
  shared.setHasModel(7, 2);
  archive.addStandard("chara/xls/charadb/AccessoryDeformerParameter.eqdp", shared.bytes());
  use(archive);
  EXPECT_EQ(accessoryDeformerEntry(301, 7), 0x0020);
}

// Two calls give two reads, so a failed read is not cached as an empty table.
TEST_F(ModelRace, FailedReadIsTriedAgain) {
  useEmpty();
  EXPECT_EQ(equipmentDeformerEntry(201, 50), 0);
  EXPECT_EQ(equipmentDeformerEntry(201, 50), 0);
  EXPECT_EQ(raceTableReads(), 2u);
}

}  // namespace
}  // namespace qorin::test
