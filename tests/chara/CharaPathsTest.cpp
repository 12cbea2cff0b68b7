// Every game path a character builds: models, materials (with the skin, hair,
// face and weapon rules), skeletons and the face decal.
#include "CharaFixture.h"
#include "chara/CharaPaths.h"
#include "tools/chara/EstWriter.h"

namespace qorin::test {
namespace {

// Builds a human block whose race is always 1, with the given tribe and body type. The race code
// is stored as given rather than derived, and every slot's model race starts at 101, so a test
// that needs another model race for a slot overwrites that one entry.
HumanParams human(int raceCode, int tribe, int bodyType) {
  HumanParams p;
  p.race() = 1;
  p.tribe() = tribe;
  p.bodyType() = bodyType;
  p.raceCode = raceCode;
  for (auto& mr : p.modelRace) mr = 101;
  return p;
}

// Equipment and accessory paths take the slot's model race (c0101, or c0201 for the hands). The
// hair, face and tail paths take the block's race code (c1401) instead.
TEST(HumanModelPaths, BySlot) {
  HumanParams p = human(1401, 12, 1);
  p.hairId = 7;
  p.faceId = 250;
  p.tailId = 102;
  // A body set id of 0 still names the e0000 top model. The head keeps its default set id and gets
  // an empty path.
  p.equipment[kSlotBody].setId = 0;
  p.equipment[kSlotHands].setId = 50;
  // Only the hands get model race 201, so only the glove path reads c0201.
  p.modelRace[kSlotHands] = 201;
  p.equipment[kSlotNeck].setId = 12;
  EXPECT_EQ(humanModelPath(p, kSlotHead), "") << "head set 0 loads nothing";
  EXPECT_EQ(humanModelPath(p, kSlotBody), "chara/equipment/e0000/model/c0101e0000_top.mdl");
  EXPECT_EQ(humanModelPath(p, kSlotHands), "chara/equipment/e0050/model/c0201e0050_glv.mdl");
  EXPECT_EQ(humanModelPath(p, kSlotEars), "");
  // Ears and neck are accessories: they use the chara/accessory folder and the "a" prefix instead
  // of "e". Ears with set id 0 give no path.
  EXPECT_EQ(humanModelPath(p, kSlotNeck), "chara/accessory/a0012/model/c0101a0012_nek.mdl");
  EXPECT_EQ(humanModelPath(p, kSlotHair), "chara/human/c1401/obj/hair/h0007/model/c1401h0007_hir.mdl");
  // For tribe 12 with body type 1, face 250 is expected to load model f0150.
  EXPECT_EQ(humanModelPath(p, kSlotFace), "chara/human/c1401/obj/face/f0150/model/c1401f0150_fac.mdl");
  EXPECT_EQ(humanModelPath(p, kSlotTail), "chara/human/c1401/obj/tail/t0102/model/c1401t0102_til.mdl");
  // Slot numbers 13 and 14 have no model rule and give an empty path.
  EXPECT_EQ(humanModelPath(p, 13), "");
  EXPECT_EQ(humanModelPath(p, 14), "");
  // A tail id of 0 means no tail, so the tail path is empty.
  p.tailId = 0;
  EXPECT_EQ(humanModelPath(p, kSlotTail), "");

  // Face 250 becomes 150 for tribe 8 with body type 4. The same face keeps 250 with body type 1 or
  // with tribe 2, and face 200 on tribe 12 stays 200.
  struct FaceCase {
    int tribe, bodyType, faceId, expected;
  } faces[] = {{8, 4, 250, 150}, {8, 1, 250, 250}, {12, 1, 200, 200}, {2, 4, 250, 250}};
  for (const FaceCase& c : faces) {
    HumanParams q = human(801, c.tribe, c.bodyType);
    q.faceId = c.faceId;
    EXPECT_EQ(humanFaceModelNumber(q), c.expected) << c.tribe << "/" << c.bodyType;
  }
}

// Race codes fold onto a small set of body races: for example 501 and 702 onto 101, 9204 onto 104,
// and 1202 onto 1101. Codes 301 and 1401 map to themselves.
TEST(BodyRace, OfRaceCodes) {
  const std::pair<int, int> cases[] = {{101, 101}, {102, 101}, {501, 101}, {701, 101}, {702, 101}, {601, 201},
                                       {801, 201}, {204, 104}, {504, 104}, {604, 104}, {9104, 104}, {9204, 104},
                                       {1001, 401}, {1201, 1101}, {1202, 1101}, {301, 301}, {1401, 1401}};
  for (auto [code, expected] : cases) EXPECT_EQ(bodyRaceOf(code), expected) << code;
}

// Only the first "material/material" is turned into "material/v0001". A path that already has a
// version folder, or has no such folder, is returned unchanged.
TEST(MaterialPaths, DefaultRule) {
  EXPECT_EQ(defaultMaterialPath("chara/x/material/material/mt_a.mtrl"), "chara/x/material/v0001/mt_a.mtrl");
  EXPECT_EQ(defaultMaterialPath("/material/material/material/material/a"), "/material/v0001/material/material/a");
  EXPECT_EQ(defaultMaterialPath("chara/x/material/v0002/mt_a.mtrl"), "chara/x/material/v0002/mt_a.mtrl");
  EXPECT_EQ(defaultMaterialPath("mt_a.mtrl"), "mt_a.mtrl");
}

// Race code 1201 has body race 1101, so skin materials are sent to c1101. Legs and ears carry
// material versions 3 and 2. Hair 110 falls in the shared range.
TEST(MaterialPaths, HumanRules) {
  HumanParams p = human(1201, 6, 1);
  p.equipment[kSlotBody].setId = 50;
  p.equipment[kSlotLegs].setId = 51;
  p.variants[kSlotLegs].materialVersion = 3;
  p.equipment[kSlotEars].setId = 12;
  p.variants[kSlotEars].materialVersion = 2;
  p.hairId = 110;
  p.faceId = 105;
  p.tailId = 4;
  struct Case {
    int slot;
    const char* name;
    const char* expected;
  } cases[] = {
      // Skin materials of any equipment slot: the wearer's body race.
      {kSlotBody, "/mt_c0101b0001_a.mtrl", "chara/human/c1101/obj/body/b0001/material/mt_c1101b0001_a.mtrl"},
      {kSlotFeet, "chara/equipment/e0050/material/v0001/mt_c0201b0001_b.mtrl",
       "chara/human/c1101/obj/body/b0001/material/mt_c1101b0001_b.mtrl"},
      // Version 0 keeps the model's own material.
      {kSlotBody, "chara/equipment/e0050/material/v0001/mt_c0101e0050_top_a.mtrl",
       "chara/equipment/e0050/material/v0001/mt_c0101e0050_top_a.mtrl"},
      {kSlotLegs, "chara/equipment/e0051/material/v0001/mt_c0101e0051_dwn_a.mtrl",
       "chara/equipment/e0051/material/v0003/mt_c0101e0051_dwn_a.mtrl"},
      {kSlotEars, "mt_c0101a0012_ear_b.mtrl", "chara/accessory/a0012/material/v0002/mt_c0101a0012_ear_b.mtrl"},
      {kSlotNeck, "mt_c0101a0000_nek_a.mtrl", "mt_c0101a0000_nek_a.mtrl"},
      // Not a skin material on an accessory slot.
      {kSlotEars, "mt_c0101b0001_a.mtrl", "chara/accessory/a0012/material/v0002/mt_c0101b0001_a.mtrl"},
      // Shared hairs 101 to 200 use race 0101's material.
      {kSlotHair, "chara/human/c1201/obj/hair/h0110/material/v0001/mt_c1201h0110_hir_a.mtrl",
       "chara/human/c0101/obj/hair/h0110/material/v0001/mt_c0101h0110_hir_a.mtrl"},
      {kSlotFace, "mt_c1201f0105_fac_a.mtrl", "chara/human/c1201/obj/face/f0105/material/mt_c1201f0105_fac_a.mtrl"},
      {kSlotTail, "mt_c1201t0004_a.mtrl", "chara/human/c1201/obj/tail/t0004/material/mt_c1201t0004_a.mtrl"},
      {13, "chara/x/material/material/a.mtrl", "chara/x/material/material/a.mtrl"},
      // Names too short for the rules' offsets.
      {kSlotFace, "mt", "chara/human/c1201/obj/face/f0105/material/mt_c1201f0105"},
      {kSlotHair, "", "chara/human/c0101/obj/hair/h0110/material/v0001/mt_c0101"},
  };
  // Each case passes the slot and the material name as the model lists them, and compares the
  // whole rewritten path.
  for (const Case& c : cases) EXPECT_EQ(humanMaterialPath(p, c.slot, c.name), c.expected) << c.slot << " " << c.name;
}

// For tribe 12 with body type 3, skin materials use body b0191 instead of b0001, and face 105's
// material folder and name use f0005. The file name's race and body number are rewritten to match.
TEST(MaterialPaths, SkinBodyNumberAndFaceOfTribe12) {
  HumanParams p = human(1401, 12, 3);
  p.faceId = 105;
  EXPECT_EQ(humanMaterialPath(p, kSlotHands, "mt_c0101b0001_a.mtrl"),
            "chara/human/c1401/obj/body/b0191/material/mt_c1401b0191_a.mtrl");
  EXPECT_EQ(humanMaterialPath(p, kSlotFace, "mt_c1401f0105_fac_a.mtrl"),
            "chara/human/c1401/obj/face/f0005/material/mt_c1401f0005_fac_a.mtrl");
}

// On race 101, hairs 101 to 200 are shared and hairs 5, 100 and 201 are its own. Race 701 keeps
// hair 110 but shares 116, race 801 keeps 115, and race 901 shares 110.
TEST(MaterialPaths, HairRuleByHairAndRace) {
  struct Case {
    int raceCode, hair;
    bool own;
  } cases[] = {{101, 5, true},    {101, 100, true}, {101, 101, false}, {101, 200, false}, {101, 201, true},
               {701, 110, true},  {801, 115, true}, {701, 116, false}, {901, 110, false}};
  for (const Case& c : cases) {
    HumanParams p = human(c.raceCode, 1, 1);
    p.hairId = c.hair;
    // The placeholder name shows what each rule rewrites. The own path leaves the name as it is.
    // The shared path writes c0101 into the name but keeps its h0000.
    const std::string path = humanMaterialPath(p, kSlotHair, "mt_c0000h0000_hir_a.mtrl");
    const std::string own = formatGamePath("chara/human/c%04d/obj/hair/h%04d/material/v0001/mt_c0000h0000_hir_a.mtrl",
                                           c.raceCode, c.hair);
    const std::string shared =
        formatGamePath("chara/human/c0101/obj/hair/h%04d/material/v0001/mt_c0101h0000_hir_a.mtrl", c.hair);
    EXPECT_EQ(path, c.own ? own : shared) << c.raceCode << " h" << c.hair;
  }
}

// A demihuman slot with a set id gets the full path even at material version 0 (v0000), while set
// id 0 leaves the name alone. Monsters and weapons with variant 0 keep the name, and any other
// variant takes the folder version from variantEntry, not from the variant number.
TEST(MaterialPaths, DemihumanMonsterAndWeaponRules) {
  DemihumanParams d;
  d.demihumanId = 1003;
  d.equipment[1].setId = 5;
  d.variants[1].materialVersion = 0;
  EXPECT_EQ(demihumanMaterialPath(d, 1, "x/mt_d1003e0005_top_a.mtrl"),
            "chara/demihuman/d1003/obj/equipment/e0005/material/v0000/mt_d1003e0005_top_a.mtrl");
  EXPECT_EQ(demihumanMaterialPath(d, 0, "x/mt_a.mtrl"), "x/mt_a.mtrl") << "set id 0 keeps the name";

  MonsterParams m;
  m.modelId = 7001;
  m.bodyId = 2;
  m.variantEntry.materialVersion = 3;
  // Variant 0 keeps the name even though variantEntry holds version 3.
  EXPECT_EQ(monsterMaterialPath(m, "a/mt_m7001b0002_a.mtrl"), "a/mt_m7001b0002_a.mtrl") << "variant 0";
  m.variant = 2;
  EXPECT_EQ(monsterMaterialPath(m, "a/mt_m7001b0002_a.mtrl"),
            "chara/monster/m7001/obj/body/b0002/material/v0003/mt_m7001b0002_a.mtrl");

  // Weapons 351 and 1851 borrow the materials of 0301 and 1801, while 350 and 1251 keep their own.
  // For weapon 2005, the "_c" material goes to w2001 at v0001, but "_a" stays on w2005 with the
  // entry's v0004. The id in the file name is rewritten along with the folder.
  struct Case {
    int weapon;
    const char* file;
    const char* expected;
  } cases[] = {
      {351, "mt_w0351b0001_a.mtrl", "chara/weapon/w0301/obj/body/b0001/material/v0004/mt_w0301b0001_a.mtrl"},
      {1251, "mt_w1251b0001_a.mtrl", "chara/weapon/w1251/obj/body/b0001/material/v0004/mt_w1251b0001_a.mtrl"},
      {1851, "mt_w1851b0001_a.mtrl", "chara/weapon/w1801/obj/body/b0001/material/v0004/mt_w1801b0001_a.mtrl"},
      {2005, "mt_w2005b0001_c.mtrl", "chara/weapon/w2001/obj/body/b0001/material/v0001/mt_w2001b0001_c.mtrl"},
      {2005, "mt_w2005b0001_a.mtrl", "chara/weapon/w2005/obj/body/b0001/material/v0004/mt_w2005b0001_a.mtrl"},
      {350, "mt_w0350b0001_a.mtrl", "chara/weapon/w0350/obj/body/b0001/material/v0004/mt_w0350b0001_a.mtrl"},
      {351, "mt", "chara/weapon/w0301/obj/body/b0001/material/v0004/mt"},
  };
  for (const Case& c : cases) {
    MonsterParams w;
    w.modelId = c.weapon;
    w.bodyId = 1;
    w.variant = 1;
    w.variantEntry.materialVersion = 4;
    EXPECT_EQ(weaponMaterialPath(w, std::string("chara/weapon/x/") + c.file), c.expected) << c.weapon << c.file;
  }
  MonsterParams plain;
  plain.modelId = 351;
  EXPECT_EQ(weaponMaterialPath(plain, "q/mt_w0351b0001_a.mtrl"), "q/mt_w0351b0001_a.mtrl") << "variant 0";
}

// Demihuman slot 3 gives a "_dwn" model and slot 0 a "_met" model, with set id 0 still naming
// e0000. Weapon 351's model and skeleton keep w0351, but its variant file comes from w0301. Every
// skeleton shown is base b0001.
TEST(OtherKindPaths, ModelsVariantFilesAndSkeletons) {
  DemihumanParams d;
  d.demihumanId = 1003;
  d.equipment[3].setId = 7;
  EXPECT_EQ(demihumanModelPath(d, 3), "chara/demihuman/d1003/obj/equipment/e0007/model/d1003e0007_dwn.mdl");
  EXPECT_EQ(demihumanModelPath(d, 0), "chara/demihuman/d1003/obj/equipment/e0000/model/d1003e0000_met.mdl");
  EXPECT_EQ(demihumanImcPath(1003, 7), "chara/demihuman/d1003/obj/equipment/e0007/e0007.imc");
  EXPECT_EQ(demihumanSkeletonPath(1003), "chara/demihuman/d1003/skeleton/base/b0001/skl_d1003b0001.sklb");
  MonsterParams m;
  m.modelId = 7001;
  m.bodyId = 2;
  EXPECT_EQ(monsterModelPath(m), "chara/monster/m7001/obj/body/b0002/model/m7001b0002.mdl");
  EXPECT_EQ(monsterImcPath(7001, 2), "chara/monster/m7001/obj/body/b0002/b0002.imc");
  EXPECT_EQ(monsterSkeletonPath(7001), "chara/monster/m7001/skeleton/base/b0001/skl_m7001b0001.sklb");
  m.modelId = 351;
  EXPECT_EQ(weaponModelPath(m), "chara/weapon/w0351/obj/body/b0002/model/w0351b0002.mdl");
  EXPECT_EQ(weaponImcPath(351, 2), "chara/weapon/w0301/obj/body/b0002/b0002.imc");
  EXPECT_EQ(weaponSkeletonPath(351), "chara/weapon/w0351/skeleton/base/b0001/skl_w0351b0001.sklb");
}

class HumanSkeletonPaths : public CharaTest {};

// Face and hair skeleton numbers come from the templates keyed by race and id: face 5 gives 3,
// hair 7 gives 12. The met skeleton looks up the head's model race 201 with set 60 and gets 4. The
// top skeleton uses the body's model race 104 and names set 100 directly as t0100.
TEST_F(HumanSkeletonPaths, ExtraSkeletonsFromTheTemplates) {
  tools::ArchiveWriter archive;
  archive.addStandard("chara/xls/charadb/faceSkeletonTemplate.est", tools::makeEst({{101, 5, 3}, {101, 6, 1}}));
  archive.addStandard("chara/xls/charadb/hairSkeletonTemplate.est", tools::makeEst({{101, 7, 12}}));
  archive.addStandard("chara/xls/charadb/extra_met.est", tools::makeEst({{201, 60, 4}}));
  use(archive);
  HumanParams p = human(101, 1, 1);
  p.faceId = 5;
  p.hairId = 7;
  p.equipment[kSlotHead].setId = 60;
  p.modelRace[kSlotHead] = 201;
  p.equipment[kSlotBody].setId = 100;
  p.modelRace[kSlotBody] = 104;
  EXPECT_EQ(humanSkeletonPath(p, kRoleBase), "chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb");
  EXPECT_EQ(humanSkeletonPath(p, kRoleFace), "chara/human/c0101/skeleton/face/f0003/skl_c0101f0003.sklb");
  EXPECT_EQ(humanSkeletonPath(p, kRoleHair), "chara/human/c0101/skeleton/hair/h0012/skl_c0101h0012.sklb");
  EXPECT_EQ(humanSkeletonPath(p, kRoleMet), "chara/human/c0201/skeleton/met/m0004/skl_c0201m0004.sklb");
  EXPECT_EQ(humanSkeletonPath(p, kRoleTop), "chara/human/c0104/skeleton/top/t0100/skl_c0104t0100.sklb");
  p.faceId = 6;  // template value 1: below 2, no face skeleton
  EXPECT_EQ(humanSkeletonPath(p, kRoleFace), "");
  // Body set ids 99 and 101 give no top skeleton, where 100 gave t0100.
  for (int body : {99, 101}) {
    p.equipment[kSlotBody].setId = body;
    EXPECT_EQ(humanSkeletonPath(p, kRoleTop), "") << body;
  }
  // There is no extra_met entry for race 101 with set 60, so no met skeleton is found.
  p.modelRace[kSlotHead] = 101;
  EXPECT_EQ(humanSkeletonPath(p, kRoleMet), "");
}

// Face paint 0x85 gives decal 5, so the 0x80 bit is not part of the decal number.
TEST(FaceDecal, PathFromFacePaint) {
  HumanParams p;
  p.customize[kCustomizeFacePaint] = 0x85;
  EXPECT_EQ(faceDecalPath(p), "chara/common/texture/decal_face/_decal_5.tex");
}

}  // namespace
}  // namespace qorin::test
