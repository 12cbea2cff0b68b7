// A human built from the sample game: which files it is made of, which
// attributes and shapes its models end up with, and when it rebuilds.
#include <cstring>

#include "CharaFixture.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/CharacterFactory.h"
#include "chara/HumanIds.h"

namespace qorin::test {
namespace {

class HumanCharacter : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    useSample();
  }
  // The block prepared as the frame prepares it, handed to the character.
  bool show(HumanParams block) {
    deriveHumanIds(block);
    Vector4 colours[kCharamakeColourCount], decal;
    charamakeColours(block, colours, decal);
    return human.setParameters(block);
  }
  uint32_t bitOf(int slot, const char* attribute) {
    const mdl::Layout& l = human.model(slot).layout();
    for (uint32_t i = 0; i < l.attributeCount; ++i)
      if (l.string(human.model(slot).bytes().u32(l.attributesAt + 4 * i)) == attribute) return 1u << i;
    ADD_FAILURE() << attribute << " not in slot " << slot;
    return 0;
  }
  bool shown(int slot, const char* attribute) { return (human.model(slot).attributeMask & bitOf(slot, attribute)) != 0; }

  CQorinCharactorHuman human;
};

TEST_F(HumanCharacter, FactoryMakesEachKindAndNothingElse) {
  for (int kind = 1; kind <= 4; ++kind) {
    auto c = createCharacter(kind);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind(), kind);
    EXPECT_EQ(c->skeleton(kRoleBase), nullptr);
    EXPECT_TRUE(c->animations().empty());
    EXPECT_EQ(c->currentAnimationIndex(), -1);
  }
  EXPECT_FALSE(createCharacter(0));
  EXPECT_FALSE(createCharacter(5));
}

TEST_F(HumanCharacter, LoadsEveryPieceSkeletonAndAnimationOfTheBlock) {
  ASSERT_TRUE(show(tools::sampleDressedHuman()));
  const struct {
    int slot;
    const char* path;
    bool loaded;
  } kSlots[] = {
      {0, "chara/equipment/e0010/model/c0101e0010_met.mdl", true},
      {1, "chara/equipment/e0001/model/c0101e0001_top.mdl", true},
      {2, "chara/equipment/e0001/model/c0101e0001_glv.mdl", true},
      {3, "chara/equipment/e0001/model/c0101e0001_dwn.mdl", true},
      {4, "chara/equipment/e0001/model/c0101e0001_sho.mdl", true},
      {5, "chara/accessory/a0001/model/c0101a0001_ear.mdl", true},
      {6, "", false},
      {10, "chara/human/c0101/obj/hair/h0005/model/c0101h0005_hir.mdl", true},
      {11, "chara/human/c0101/obj/face/f0001/model/c0101f0001_fac.mdl", true},
      {12, "", false},
  };
  for (const auto& s : kSlots) {
    EXPECT_EQ(human.modelPath(s.slot), s.path) << s.slot;
    EXPECT_EQ(human.model(s.slot).hasData(), s.loaded) << s.slot;
  }
  EXPECT_EQ(human.skeletonPath(kRoleBase), "chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb");
  EXPECT_EQ(human.skeletonPath(kRoleFace), "chara/human/c0101/skeleton/face/f0002/skl_c0101f0002.sklb");
  EXPECT_EQ(human.skeletonPath(kRoleHair), "chara/human/c0101/skeleton/hair/h0005/skl_c0101h0005.sklb");
  EXPECT_EQ(human.skeletonPath(kRoleMet), "chara/human/c0101/skeleton/met/m0003/skl_c0101m0003.sklb");
  EXPECT_EQ(human.skeletonPath(kRoleTop), "");
  for (int role : {kRoleBase, kRoleFace, kRoleHair}) EXPECT_TRUE(human.skeleton(role)->hasData()) << role;
  EXPECT_FALSE(human.skeleton(kRoleMet)->hasData());
  EXPECT_EQ(human.skeleton(kRoleTop), nullptr);

  // The table's files in record order, then the three dances.
  const std::vector<std::pair<std::string, bool>> tried = {
      {"chara/human/c0101/animation/a0001/resident/idle.pap", true},
      {"chara/human/c0101/animation/a0001/resident/missing.pap", false},
      {"chara/human/c0101/animation/a0001/bt_common/emote/dance05_loop.pap", true},
      {"chara/human/c0101/animation/a0001/bt_common/emote/dance01_loop.pap", false},
      {"chara/human/c0101/animation/a0001/bt_common/emote/dance_pellimar_loop.pap", false},
  };
  EXPECT_EQ(human.animationAttempts(), tried);
  EXPECT_EQ(human.animations().size(), 2u);
  EXPECT_EQ(human.getSkeletonKey(), 101u);
  EXPECT_EQ(human.getStainId(kSlotBody), 12u);
  EXPECT_EQ(human.getSkeleton(kSlotFace), human.skeleton(kRoleFace));
  EXPECT_EQ(human.getSkeleton(kSlotHair), human.skeleton(kRoleHair));
  EXPECT_EQ(human.getSkeleton(kSlotTail), human.skeleton(kRoleBase));
}

TEST_F(HumanCharacter, BodySetHundredAddsTheTopSkeleton) {
  for (int set : {99, 100, 101}) {
    HumanParams block = tools::sampleHuman();
    block.equipment[kSlotBody].setId = static_cast<uint16_t>(set);
    CQorinCharactorHuman c;
    deriveHumanIds(block);
    c.setParameters(block);
    EXPECT_EQ(c.skeletonPath(kRoleTop),
              set == 100 ? "chara/human/c0101/skeleton/top/t0100/skl_c0101t0100.sklb" : "")
        << set;
    EXPECT_EQ(c.skeleton(kRoleTop) != nullptr, set == 100);
  }
}

TEST_F(HumanCharacter, RebuildsOnlyWhenTheBlockChanges) {
  HumanParams zero{};
  EXPECT_FALSE(human.setParameters(zero));  // the same as the initial block
  EXPECT_EQ(human.rebuildCount(), 0u);
  EXPECT_TRUE(human.modelPath(kSlotFace).empty());

  EXPECT_TRUE(show(tools::sampleDressedHuman()));
  EXPECT_FALSE(show(tools::sampleDressedHuman()));
  EXPECT_EQ(human.rebuildCount(), 1u);
  EXPECT_EQ(human.animations().size(), 2u);  // the dances are not added twice

  // The charamake bytes take part in the comparison though nothing reads them.
  HumanParams block = human.parameters();
  block.charamake[39] ^= 1;
  EXPECT_TRUE(human.setParameters(block));
  EXPECT_EQ(human.rebuildCount(), 2u);

  // A new race: every piece, skeleton and animation is the new race's.
  EXPECT_TRUE(show(tools::sampleDressedHuman(1)));
  EXPECT_EQ(human.parameters().raceCode, 201);
  EXPECT_EQ(human.modelPath(kSlotHair), "chara/human/c0201/obj/hair/h0005/model/c0201h0005_hir.mdl");
  EXPECT_EQ(human.animationAttempts().front().first, "chara/human/c0201/animation/a0001/resident/idle.pap");
  ASSERT_NE(human.skeleton(kRoleBase), nullptr);
  EXPECT_EQ(human.animatedPose(kRoleBase).skeleton(), human.skeleton(kRoleBase)->skeleton);
  EXPECT_EQ(human.referencePose(kRoleFace).skeleton(), human.skeleton(kRoleFace)->skeleton);

  // Without a face skeleton the face poses are unbound, not left pointing
  // into the skeleton just freed.
  block = tools::sampleDressedHuman(1);
  block.face() = 2;
  ASSERT_TRUE(show(block));
  EXPECT_EQ(human.skeleton(kRoleFace), nullptr);
  EXPECT_EQ(human.animatedPose(kRoleFace).skeleton(), nullptr);
  EXPECT_EQ(human.referencePose(kRoleFace).skeleton(), nullptr);
  human.update(1.0f);
}

TEST_F(HumanCharacter, BorrowsPiecesTheRaceLacksAndKeepsItsOwn) {
  HumanParams block = tools::sampleDressedHuman(1);
  block.equipment[kSlotHands].setId = tools::kSampleOwnSet;  // no hands of e0002 for any race
  block.equipment[kSlotBody].setId = tools::kSampleOwnSet;
  ASSERT_TRUE(show(block));
  EXPECT_EQ(human.modelPath(kSlotBody), "chara/equipment/e0002/model/c0201e0002_top.mdl");
  EXPECT_EQ(human.modelPath(kSlotLegs), "chara/equipment/e0001/model/c0101e0001_dwn.mdl");
  EXPECT_EQ(human.modelPath(kSlotHands), "chara/equipment/e0002/model/c0101e0002_glv.mdl");
  EXPECT_FALSE(human.model(kSlotHands).hasData());
  EXPECT_EQ(human.modelPath(kSlotEars), "chara/accessory/a0001/model/c0101a0001_ear.mdl");
}

TEST_F(HumanCharacter, MaterialPathsFollowTheSlotRules) {
  HumanParams block = tools::sampleDressedHuman();
  ASSERT_TRUE(show(block));
  const struct {
    int slot;
    const char* name;
    const char* path;
  } kCases[] = {
      // Variant 1 of the body takes material version 2 of its set.
      {1, "chara/equipment/e0001/material/v0001/mt_c0101e0001_top_a.mtrl",
       "chara/equipment/e0001/material/v0002/mt_c0101e0001_top_a.mtrl"},
      // A skin material follows the wearer's body, whatever the piece.
      {1, "chara/human/c0201/obj/body/b0001/material/v0001/mt_c0201b0001_a.mtrl",
       "chara/human/c0101/obj/body/b0001/material/mt_c0101b0001_a.mtrl"},
      // Version 0 keeps the model's own name.
      {2, "chara/equipment/e0001/material/v0001/mt_c0101e0001_glv_a.mtrl",
       "chara/equipment/e0001/material/v0001/mt_c0101e0001_glv_a.mtrl"},
      {5, "x/mt_c0101a0001_ear_a.mtrl", "chara/accessory/a0001/material/v0004/mt_c0101a0001_ear_a.mtrl"},
      {10, "anything/mt_c0101h0005_hir_a.mtrl", "chara/human/c0101/obj/hair/h0005/material/v0001/mt_c0101h0005_hir_a.mtrl"},
      {11, "mt_c0101f0001_iri_a.mtrl", "chara/human/c0101/obj/face/f0001/material/mt_c0101f0001_iri_a.mtrl"},
      {13, "a/material/material/b.mtrl", "a/material/material/b.mtrl"},
  };
  for (const auto& c : kCases) {
    std::string out = "junk";
    EXPECT_TRUE(human.resolveMaterialPath(out, c.slot, c.name));
    EXPECT_EQ(out, c.path) << c.slot << " " << c.name;
  }
  // Shared hairs 101 to 200 take race 0101's material.
  block.hairstyle() = 150;
  ASSERT_TRUE(show(block));
  std::string out;
  human.resolveMaterialPath(out, kSlotHair, "x/mt_c0101h0150_hir_a.mtrl");
  EXPECT_EQ(out, "chara/human/c0101/obj/hair/h0150/material/v0001/mt_c0101h0150_hir_a.mtrl");

  // The models call back with the same rule.
  std::string path = "chara/equipment/e0001/material/v0001/mt_c0101e0001_top_a.mtrl";
  human.modelOwner().resolveMaterialPath(path, kSlotBody, "mt_c0101e0001_top_a.mtrl");
  EXPECT_EQ(path, "chara/equipment/e0001/material/v0002/mt_c0101e0001_top_a.mtrl");
  EXPECT_EQ(human.modelOwner().getStainId(kSlotBody), 12);
}

TEST_F(HumanCharacter, AttributesFollowVariantsAndWornPieces) {
  HumanParams block = tools::sampleDressedHuman();
  block.customize[kCustomizeBrow] = 3;
  ASSERT_TRUE(show(block));
  // Head set 10 covers the head; the body's arms rule hides the sleeves.
  const EqpFlags expected{{0x31, 0x0F, 0x3F, 0x0F, 0x3F, 0x7F, 0x20, 0x00}};
  EXPECT_EQ(human.eqpFlags(), expected);

  EXPECT_FALSE(shown(kSlotHead, "atr_mv_j"));  // head variant mask 0x01FF
  EXPECT_TRUE(shown(kSlotHead, "atr_mv_i"));
  EXPECT_TRUE(shown(kSlotHead, "atr_inr"));
  EXPECT_TRUE(human.model(kSlotHead).visible);

  for (const char* hidden : {"atr_tv_a", "atr_tls", "atr_hij", "atr_ude"}) EXPECT_FALSE(shown(kSlotBody, hidden)) << hidden;
  for (const char* kept : {"atr_tv_b", "atr_tlh", "atr_nek"}) EXPECT_TRUE(shown(kSlotBody, kept)) << kept;
  EXPECT_EQ(human.model(kSlotBody).shapeMask, 0x2u);  // shp_kat

  EXPECT_FALSE(shown(kSlotHands, "atr_arm"));
  EXPECT_EQ(human.model(kSlotHands).shapeMask, 0x1u);  // shp_arm
  EXPECT_FALSE(shown(kSlotLegs, "atr_kod"));
  EXPECT_FALSE(shown(kSlotLegs, "atr_tls"));
  EXPECT_TRUE(shown(kSlotLegs, "atr_lpd"));
  EXPECT_EQ(human.model(kSlotLegs).shapeMask, 0x1u);  // shp_kos
  EXPECT_EQ(human.model(kSlotFeet).attributeMask, 0xFFFFFFFFu);
  EXPECT_EQ(human.model(kSlotFace).shapeMask, 0x4u);  // shp_brw_c

  // A brow value past the five shapes selects none.
  block.customize[kCustomizeBrow] = 7;
  ASSERT_TRUE(show(block));
  EXPECT_EQ(human.model(kSlotFace).shapeMask, 0u);
}

TEST_F(HumanCharacter, HandsHideWhenTheBodyCoversThem) {
  // A body entry that claims the hands with its bit 0x0200 clear.
  HumanParams block = tools::sampleDressedHuman();
  block.equipment[kSlotBody].setId = tools::kSampleCoveringSet;
  ASSERT_TRUE(show(block));
  EXPECT_FALSE(human.model(kSlotHands).visible);
  EXPECT_TRUE(human.model(kSlotHands).hasData());
  // The next rebuild with another body shows the hands again.
  block.equipment[kSlotBody].setId = tools::kSampleOwnSet;
  ASSERT_TRUE(show(block));
  EXPECT_TRUE(human.model(kSlotHands).visible);
}

}  // namespace
}  // namespace qorin::test
