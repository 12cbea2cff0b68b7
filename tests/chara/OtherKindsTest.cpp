// Demihuman, monster and weapon built from the sample game.
#include "CharaFixture.h"
#include "chara/CQorinCharactorDemihuman.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/CQorinCharactorWeapon.h"

namespace qorin::test {
namespace {

// Each test loads the sample game before building a character.
class OtherKinds : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    useSample();
  }
  // Only the model id and variant vary between tests. Body id 1 and stain 9 stay fixed, and stain
  // 9 comes back from getStainId.
  static MonsterParams body(int id, int variant) {
    MonsterParams block;
    block.modelId = static_cast<uint16_t>(id);
    block.bodyId = 1;
    block.variant = static_cast<uint8_t>(variant);
    block.stain = 9;
    return block;
  }
};

TEST_F(OtherKinds, DemihumanTriesEveryPieceAndKeepsVariantRules) {
  DemihumanParams block;
  block.demihumanId = tools::kSampleDemihuman;
  // Body slot gets set 1, variant 1 and stain 4, as getStainId(1) later shows.
  block.equipment[1] = {1, 1, 4};
  lookupDemihumanVariants(block);
  CQorinCharactorDemihuman c;
  ASSERT_TRUE(c.setParameters(block));
  // The same block again returns false, so no rebuild happens.
  EXPECT_FALSE(c.setParameters(block));
  EXPECT_EQ(c.kind(), kKindDemihuman);
  // Slot 0 still gets a path built for set 0 even though no model file is loaded from it.
  EXPECT_EQ(c.modelPath(0), "chara/demihuman/d0001/obj/equipment/e0000/model/d0001e0000_met.mdl");
  EXPECT_FALSE(c.model(0).hasData());
  EXPECT_EQ(c.modelPath(1), "chara/demihuman/d0001/obj/equipment/e0001/model/d0001e0001_top.mdl");
  ASSERT_TRUE(c.model(1).hasData());
  EXPECT_EQ(c.modelPath(5), "");
  // Variant 1 of the body: mask 0x03F0 hides atr_tv_a to atr_tv_d.
  EXPECT_EQ(c.model(1).attributeMask & 0x3FF, 0x3F0u);
  EXPECT_EQ(c.skeletonPath(kRoleBase), "chara/demihuman/d0001/skeleton/base/b0001/skl_d0001b0001.sklb");
  EXPECT_TRUE(c.skeleton(kRoleBase)->hasData());
  ASSERT_EQ(c.animations().size(), 1u);
  EXPECT_EQ(c.animationAttempts()[0].first, "chara/demihuman/d0001/animation/a0001/resident/idle.pap");
  // Compare with the monster's 0x30001 and the weapon's 0x20000 + 301 keys below.
  EXPECT_EQ(c.getSkeletonKey(), 0x10001u);
  EXPECT_EQ(c.getStainId(1), 4u);

  std::string out;
  // Variant 1 of body set 1 maps to material version 3.
  c.resolveMaterialPath(out, 1, "x/mt_d0001e0001_top_a.mtrl");
  EXPECT_EQ(out, "chara/demihuman/d0001/obj/equipment/e0001/material/v0003/mt_d0001e0001_top_a.mtrl");
  c.resolveMaterialPath(out, 0, "x/material/mt_d0001e0000_met_a.mtrl");
  EXPECT_EQ(out, "x/material/mt_d0001e0000_met_a.mtrl");  // set id 0 keeps the model's name
}

TEST_F(OtherKinds, MonsterUsesItsVariantForAttributesAndMaterials) {
  // Variant lookup must run before setParameters, since the attribute mask and material version
  // come from the looked-up entry.
  MonsterParams block = body(tools::kSampleMonster, 1);
  lookupMonsterVariant(block);
  CQorinCharactorMonster c;
  ASSERT_TRUE(c.setParameters(block));
  EXPECT_EQ(c.kind(), kKindMonster);
  ASSERT_TRUE(c.model(0).hasData());
  // Mask 0x0001 keeps atr_bv_a only.
  EXPECT_EQ(c.model(0).attributeMask & 0x3FF, 0x001u);
  std::string out;
  c.resolveMaterialPath(out, 0, "a/mt_m0001b0001_a.mtrl");
  EXPECT_EQ(out, "chara/monster/m0001/obj/body/b0001/material/v0002/mt_m0001b0001_a.mtrl");
  EXPECT_EQ(c.getSkeletonKey(), 0x30001u);
  EXPECT_EQ(c.getStainId(3), 9u);
  EXPECT_EQ(c.animations().size(), 1u);
  ASSERT_TRUE(c.selectAnimation("walk"));

  // Variant 0 keeps the model's material names.
  MonsterParams plain = body(tools::kSampleMonster, 0);
  lookupMonsterVariant(plain);
  ASSERT_TRUE(c.setParameters(plain));
  c.resolveMaterialPath(out, 0, "a/mt_m0001b0001_a.mtrl");
  EXPECT_EQ(out, "a/mt_m0001b0001_a.mtrl");
  EXPECT_EQ(c.rebuildCount(), 2u);
}

TEST_F(OtherKinds, WeaponLoadsItsResidentAnimationAndSharedVariantFiles) {
  MonsterParams block = body(tools::kSampleWeapon, 1);
  lookupWeaponVariant(block);
  CQorinCharactorWeapon c;
  ASSERT_TRUE(c.setParameters(block));
  EXPECT_EQ(c.kind(), kKindWeapon);
  EXPECT_EQ(c.modelPath(0), "chara/weapon/w0301/obj/body/b0001/model/w0301b0001.mdl");
  EXPECT_TRUE(c.model(0).hasData());
  // Only the shared resident weapon animation is tried, and it loads.
  const std::vector<std::pair<std::string, bool>> tried = {
      {"chara/weapon/w0301/animation/a0001/wp_common/resident/weapon.pap", true}};
  EXPECT_EQ(c.animationAttempts(), tried);
  EXPECT_EQ(c.getSkeletonKey(), 0x20000u + 301);
  EXPECT_EQ(c.model(0).attributeMask & 0x3FF, 0x001u);

  // Weapon 351 reads the variant file of 301 and takes 301's materials.
  MonsterParams shared = body(351, 1);
  lookupWeaponVariant(shared);
  EXPECT_EQ(shared.variantEntry.materialVersion, 2);
  ASSERT_TRUE(c.setParameters(shared));
  EXPECT_FALSE(c.model(0).hasData());
  std::string out;
  c.resolveMaterialPath(out, 0, "x/mt_w0351b0001_a.mtrl");
  EXPECT_EQ(out, "chara/weapon/w0301/obj/body/b0001/material/v0002/mt_w0301b0001_a.mtrl");
}

}  // namespace
}  // namespace qorin::test
