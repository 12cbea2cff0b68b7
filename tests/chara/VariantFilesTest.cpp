// Variant file lookups, their bounds and the one-file cache per family.
#include "CharaFixture.h"
#include "chara/CharaPaths.h"
#include "chara/HumanIds.h"
#include "tools/chara/ImcWriter.h"

namespace qorin::test {
namespace {

// Fields are given in ImcEntry order: version, decal, mask, vfx, last. Both vfx and last default
// to 0.
ImcEntry entry(uint8_t version, uint8_t decal, uint16_t mask, uint8_t vfx = 0, uint8_t last = 0) {
  return ImcEntry{version, decal, mask, vfx, last};
}

// The comparison is byte for byte over the whole struct, so every field must match, including all
// 16 mask bits and the last byte.
bool same(const ImcEntry& a, const ImcEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LookupImc, IndexesByVariantAndSetPartsAtOrBelow) {
  // Mask 0x001F sets parts 0 to 4, so every part has its own entry. Each version is 10 * variant +
  // part, so the value shows which slot was read: variant 2, part 3 gives 23.
  tools::ImcWriter writer(0x001F);
  for (uint32_t v = 0; v < 3; ++v)
    for (uint32_t part = 0; part < 5; ++part) writer.set(v, part, entry(uint8_t(10 * v + part), 0, 0x0100 + part));
  const std::vector<uint8_t> bytes = writer.bytes();
  ByteView view(bytes.data(), bytes.size());
  EXPECT_TRUE(same(lookupImc(view, 0, 0), entry(0, 0, 0x0100)));
  EXPECT_TRUE(same(lookupImc(view, 2, 3), entry(23, 0, 0x0103)));
  EXPECT_TRUE(same(lookupImc(view, 1, 4), entry(14, 0, 0x0104)));
}

// Mask 0x0003 sets only parts 0 and 1. Part 3 has its bit clear, so the lookup steps down to part
// 1, the nearest set bit.
TEST(LookupImc, ClearPartBitTakesTheNearestSetPartBelow) {
  tools::ImcWriter writer(0x0003);
  writer.set(0, 0, entry(1, 1, 0x0001));
  writer.set(0, 1, entry(2, 2, 0x0002));
  writer.set(1, 0, entry(3, 3, 0x0003));
  writer.set(1, 1, entry(4, 4, 0xFFFF, 9, 0xAB));
  const std::vector<uint8_t> bytes = writer.bytes();
  ByteView view(bytes.data(), bytes.size());
  EXPECT_TRUE(same(lookupImc(view, 0, 3), entry(2, 2, 0x0002)));  // k = 1
  // Copied as its six bytes: all 16 mask bits and the last byte stay.
  EXPECT_TRUE(same(lookupImc(view, 1, 4), entry(4, 4, 0xFFFF, 9, 0xAB)));
}

// Mask 0x0006 sets parts 1 and 2. Only variant 0 is written, so variant 1 already lies past the
// end.
TEST(LookupImc, DefaultEntryCases) {
  tools::ImcWriter writer(0x0006);  // parts 1 and 2
  writer.set(0, 1, entry(5, 0, 1));
  writer.set(0, 2, entry(6, 0, 2));
  std::vector<uint8_t> bytes = writer.bytes();
  ByteView view(bytes.data(), bytes.size());
  EXPECT_TRUE(same(lookupImc(view, 0, 0), kDefaultImcEntry)) << "no set bit at or below part 0";
  EXPECT_TRUE(same(lookupImc(view, 1, 1), kDefaultImcEntry)) << "variant past the file's end";
  EXPECT_TRUE(same(lookupImc(view, 0xFFFFFFFFu, 2), kDefaultImcEntry)) << "huge variant";
  EXPECT_TRUE(same(lookupImc(ByteView(), 0, 1), kDefaultImcEntry)) << "no file";
  // A three-byte view is too short to hold the part mask, so the lookup returns the default entry.
  EXPECT_TRUE(same(lookupImc(view.sub(0, 3), 0, 1), kDefaultImcEntry)) << "no part mask";
  // Cutting one byte damages only the last entry, part 2. Part 1 is still read whole, as the next
  // line checks.
  EXPECT_TRUE(same(lookupImc(view.sub(0, bytes.size() - 1), 0, 2), kDefaultImcEntry)) << "entry cut by the end";
  EXPECT_TRUE(same(lookupImc(view.sub(0, bytes.size() - 1), 0, 1), entry(5, 0, 1)));
}

class VariantFiles : public CharaTest {};

TEST_F(VariantFiles, HumanLookupUsesTheFamilyOfEachSlotAndCachesOneFile) {
  tools::ArchiveWriter archive;
  tools::ImcWriter equipment(0x001F);
  equipment.set(2, 1, entry(7, 3, 0x0155));
  equipment.set(2, 3, entry(8, 0, 0x0001));
  archive.addStandard(equipmentImcPath(60), equipment.bytes());
  tools::ImcWriter accessory(0x001F);
  accessory.set(1, 4, entry(4, 0, 0x0022));
  archive.addStandard(accessoryImcPath(60), accessory.bytes());
  use(archive);

  HumanParams p;
  // Every slot uses set 60. Slots 0 to 4 ask for variant 2 and slots 5 to 9 for variant 1; the
  // body and legs checks read the equipment file, and the left ring reads the accessory file.
  for (int slot = 0; slot < 10; ++slot) p.equipment[slot] = {60, uint8_t(slot < 5 ? 2 : 1), 0};
  lookupHumanVariants(p);
  EXPECT_TRUE(same(p.variants[kSlotBody], entry(7, 3, 0x0155)));
  EXPECT_TRUE(same(p.variants[kSlotLegs], entry(8, 0, 0x0001)));
  EXPECT_TRUE(same(p.variants[kSlotLeftRing], entry(4, 0, 0x0022)));
  EXPECT_TRUE(same(p.variants[kSlotHead], kDefaultImcEntry));
  // reads counts file loads per family. Both families asked only for set 60, so each loaded
  // exactly one file.
  EXPECT_EQ(variantFileCache(VariantFamily::Equipment).reads, 1u);
  EXPECT_EQ(variantFileCache(VariantFamily::Accessory).reads, 1u);

  // Every frame asks again: same set ids, no new reads.
  lookupHumanVariants(p);
  EXPECT_EQ(variantFileCache(VariantFamily::Equipment).reads, 1u);

  // Alternating set ids re-read; a missing file gives defaults and is remembered.
  p.equipment[kSlotHands].setId = 61;
  lookupHumanVariants(p);
  EXPECT_TRUE(same(p.variants[kSlotHands], kDefaultImcEntry));
  EXPECT_GT(variantFileCache(VariantFamily::Equipment).reads, 1u);
}

// Only the files for w0301, w1201 and w1851 exist. weaponVariantFileId maps 351 to 301 and 1251 to
// 1201, and leaves 1851 and 350 as they are, so all three weapon lookups read the same entry
// bytes.
TEST_F(VariantFiles, DemihumanMonsterAndWeaponFiles) {
  tools::ArchiveWriter archive;
  tools::ImcWriter demi(0x001F);
  demi.set(1, 2, entry(2, 0, 0x0010));
  archive.addStandard(demihumanImcPath(1003, 5), demi.bytes());
  tools::ImcWriter monster(0x0001);
  monster.set(3, 0, entry(3, 0, 0x0001));
  archive.addStandard(monsterImcPath(7010, 2), monster.bytes());
  tools::ImcWriter weapon(0x0001);
  weapon.set(1, 0, entry(9, 0, 0x00FF));
  archive.addStandard("chara/weapon/w0301/obj/body/b0001/b0001.imc", weapon.bytes());
  archive.addStandard("chara/weapon/w1201/obj/body/b0001/b0001.imc", weapon.bytes());
  archive.addStandard("chara/weapon/w1851/obj/body/b0001/b0001.imc", weapon.bytes());
  use(archive);

  DemihumanParams d;
  d.demihumanId = 1003;
  d.equipment[2] = {5, 1, 0};
  lookupDemihumanVariants(d);
  EXPECT_TRUE(same(d.variants[2], entry(2, 0, 0x0010)));
  EXPECT_TRUE(same(d.variants[0], kDefaultImcEntry));

  MonsterParams m;
  m.modelId = 7010;
  m.bodyId = 2;
  m.variant = 3;
  lookupMonsterVariant(m);
  EXPECT_TRUE(same(m.variantEntry, entry(3, 0, 0x0001)));

  for (int w : {351, 1251, 1851}) {
    MonsterParams weaponBlock;
    weaponBlock.modelId = w;
    weaponBlock.bodyId = 1;
    weaponBlock.variant = 1;
    lookupWeaponVariant(weaponBlock);
    EXPECT_TRUE(same(weaponBlock.variantEntry, entry(9, 0, 0x00FF))) << w;
  }
  EXPECT_EQ(weaponVariantFileId(351), 301);
  EXPECT_EQ(weaponVariantFileId(1251), 1201);
  EXPECT_EQ(weaponVariantFileId(1851), 1851);
  EXPECT_EQ(weaponVariantFileId(350), 350);
}

TEST_F(VariantFiles, FormatsEntriesAsTheDialogsShowThem) {
  char text[64];
  // version 3 prints as 0003, decal 12 as 012, the mask in hex as 03FF, vfx 41 in decimal as 0041,
  // and the last byte in hex as A5.
  formatImcEntry(entry(3, 12, 0x03FF, 41, 0xA5), text, sizeof text);
  EXPECT_STREQ(text, "v:0003 decal:012 atr:03FF avfx:0041 ?:A5");
}

}  // namespace
}  // namespace qorin::test
