// Which attributes and shapes each slot switches, from the worn pieces'
// equipment flags, the variant masks and the face's customize bytes.
#include <algorithm>

#include "CharaFixture.h"
#include "chara/AttributeRules.h"

namespace qorin::test {
namespace {

using Reset = SlotAttributes::Reset;

// Fills EqpFlags bytes from index 0 in list order, so flags({0, 0, 0x81, 0x04, 0, 0, 0, 0}) sets
// byte 2 to 0x81 and byte 3 to 0x04; bytes past the list keep what a default EqpFlags holds.
EqpFlags flags(std::initializer_list<uint8_t> bytes) {
  EqpFlags f;
  int i = 0;
  for (uint8_t b : bytes) f.bytes[i++] = b;
  return f;
}

// Joins names with single spaces so a whole slot decision compares as one string. The separator
// goes in only once out is non-empty, so {"atr_tls", "atr_nek"} gives "atr_tls atr_nek" and an
// empty list gives "".
std::string joined(const std::vector<const char*>& names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : " ") + std::string(n);
  return out;
}

// Builds the base human that each test edits field by field: the given race, face-features byte
// 0x7F and kDefaultImcEntry in every slot's variant. With all seven low face bits set, none of the
// face cases below expects an atr_fv_ name, so only the flags decide what those cases show.
HumanParams humanOfRace(int race) {
  HumanParams p;
  p.race() = race;
  p.customize[kCustomizeFaceFeatures] = 0x7F;
  for (auto& v : p.variants) v = kDefaultImcEntry;
  return p;
}

// One slot's expected decision under one set of flags.
struct SlotCase {
  // Label streamed with each failed expectation, since one test loops over all cases.
  const char* what;
  int race;
  EqpFlags eqp;
  int slot;
  // Expected hidden attributes and shapes as joined() strings, "" for none.
  const char* hidden;
  const char* shapes;
  // Whether the slot is expected to be shown at all.
  bool visible;
};

// Each case runs the whole humanAttributes decision but checks one slot only, so a case says
// nothing about the other slots under the same flags.
TEST(HumanAttributes, EquipmentFlagCasesPerSlot) {
  // The eight bytes in each flags() list are E[0] to E[7] in the case labels. Case "head hides
  // inner with 0x80" is case "head shown with body bit 0x0400" with bit 0x80 added to E[2], which
  // adds atr_inr.
  const SlotCase cases[] = {
      // Head
      {"head, default flags", 1, EqpFlags{}, kSlotHead, "", "", true},
      {"head shown with body bit 0x0400", 1, flags({0, 0, 0x01, 0x04, 0, 0, 0, 0}), kSlotHead, "", "", true},
      {"head hides inner with 0x80", 1, flags({0, 0, 0x81, 0x04, 0, 0, 0, 0}), kSlotHead, "atr_inr", "", true},
      {"head without bit 0x01 of E[2]", 1, flags({0, 0, 0x80, 0, 0, 0, 0, 0}), kSlotHead, "", "", true},
      // Body
      {"body of race 4", 4, flags({0, 0, 0, 0, 0, 0, 0, 0}), kSlotBody, "atr_tlh", "", true},
      {"body of race 6", 6, flags({0, 0, 0, 0, 0, 0, 0, 0}), kSlotBody, "atr_tls", "", true},
      {"body neck", 1, flags({0x09, 0, 0, 0, 0, 0, 0, 0}), kSlotBody, "atr_tls atr_nek", "shp_nek", true},
      {"body neck blocked by E[2] 0x80", 1, flags({0x09, 0, 0x80, 0, 0, 0, 0, 0}), kSlotBody, "atr_tls", "", true},
      {"body arms m=3", 1, flags({0, 0, 0, 0, 0x07, 0, 0, 0}), kSlotBody, "atr_tls", "", true},
      {"body arms m=3 with region", 1, flags({0, 0, 0x10, 0, 0x07, 0, 0, 0}), kSlotBody, "atr_tls atr_hij atr_ude",
       "shp_kat", true},
      {"body arms m=1", 1, flags({0, 0, 0x08, 0, 0x03, 0, 0, 0}), kSlotBody, "atr_tls", "shp_hij", true},
      {"body arms m=2", 1, flags({0, 0, 0x18, 0, 0x05, 0, 0, 0}), kSlotBody, "atr_tls atr_hij", "shp_ude", true},
      {"body arms not below", 1, flags({0, 0, 0x08, 0, 0x0F, 0, 0, 0}), kSlotBody, "atr_tls", "", true},
      {"body legs n=3", 1, flags({0, 0, 0, 0, 0, 0, 0x04, 0x07}), kSlotBody, "atr_tls atr_sne atr_hiz", "shp_mom",
       true},
      {"body legs n=1", 1, flags({0, 0, 0, 0, 0, 0, 0x08, 0x03}), kSlotBody, "atr_tls", "shp_sne", true},
      {"body legs n=2 not below", 1, flags({0, 0, 0, 0, 0, 0, 0x04, 0x0D}), kSlotBody, "atr_tls", "", true},
      // Hands
      {"hands hidden by the body", 1, flags({0, 0, 0x01, 0, 0, 0, 0, 0}), kSlotHands, "", "", false},
      {"hands shown with 0x0200", 1, flags({0, 0, 0x01, 0x02, 0, 0, 0, 0}), kSlotHands, "", "", true},
      {"hands arm", 1, flags({0, 0, 0x11, 0x02, 0, 0, 0, 0}), kSlotHands, "atr_arm", "shp_arm", true},
      {"hands arm not below", 1, flags({0, 0, 0x09, 0x02, 0x08, 0, 0, 0}), kSlotHands, "", "", true},
      {"hands without body bit", 1, flags({0, 0, 0x10, 0, 0, 0, 0, 0}), kSlotHands, "", "", true},
      // Legs
      {"legs of race 6", 6, flags({0, 0, 0, 0x01, 0, 0, 0, 0}), kSlotLegs, "atr_tlh", "", true},
      {"legs of race 1, hidden", 1, flags({0, 0, 0x01, 0, 0, 0, 0, 0}), kSlotLegs, "atr_tls", "", false},
      {"legs kod, keep", 1, flags({0, 0, 0x03, 0x01, 0, 0, 0, 0}), kSlotLegs, "atr_tls atr_kod", "shp_kos", true},
      {"legs kod, 4: lpd", 1, flags({0, 0, 0x05, 0x01, 0, 0, 0, 0}), kSlotLegs, "atr_tls atr_kod atr_lpd",
       "shp_kos shp_sho", true},
      {"legs region n=3 at or below", 1, flags({0, 0, 0, 0, 0, 0, 0x04, 0x0F}), kSlotLegs,
       "atr_tls atr_sne atr_hiz", "shp_mom", true},
      {"legs region n=2 above", 1, flags({0, 0, 0, 0, 0, 0, 0x0C, 0x05}), kSlotLegs, "atr_tls", "", true},
      // Feet
      {"feet hidden by the legs", 1, flags({0, 0, 0, 0, 0, 0, 0x01, 0}), kSlotFeet, "", "", false},
      {"feet shown with 0x20", 1, flags({0, 0, 0, 0, 0, 0, 0x21, 0}), kSlotFeet, "", "", true},
      {"feet bare by the body", 1, flags({0, 0, 0x05, 0, 0, 0, 0, 0}), kSlotFeet, "atr_lpd", "shp_sho", true},
      {"feet bare by the legs", 1, flags({0, 0, 0, 0, 0, 0, 0x23, 0}), kSlotFeet, "atr_lpd", "shp_sho", true},
      {"feet leg region", 1, flags({0, 0, 0, 0, 0, 0, 0x25, 0}), kSlotFeet, "atr_leg atr_lpd", "shp_leg", true},
      {"feet leg region blocked", 1, flags({0, 0, 0, 0, 0, 0, 0x25, 0x08}), kSlotFeet, "", "", true},
      // Accessories
      {"ears", 1, flags({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), kSlotEars, "", "", true},
      // Hair
      {"hair untouched without E[0] 0x01", 1, flags({0x02, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "", "", true},
      {"hair h=1, race 1", 1, flags({0x03, 0x04, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_kam", "shp_hib", true},
      {"hair h=1, race 1, mim", 1, flags({0x03, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_kam atr_mim", "shp_hib",
       true},
      {"hair h=2, race 1", 1, flags({0x05, 0x04, 0, 0, 0, 0, 0, 0}), kSlotHair, "", "", false},
      {"hair h=2, race 4", 4, flags({0x05, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_kam atr_sta atr_top", "", true},
      {"hair h=4, race 4 with top", 4, flags({0x09, 0x08, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_kam atr_sta", "",
       true},
      {"hair h=3, race 4", 4, flags({0x07, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_top", "", false},
      {"hair h=0, race 6", 6, flags({0x01, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_hrn", "", true},
      {"hair h=0, race 6 horn bit", 6, flags({0x01, 0x10, 0, 0, 0, 0, 0, 0}), kSlotHair, "", "", true},
      {"hair h=5, race 2", 2, flags({0x0B, 0, 0, 0, 0, 0, 0, 0}), kSlotHair, "atr_mim", "", true},
      // Face
      {"face hidden", 1, flags({0x07, 0x01, 0, 0, 0, 0, 0, 0}), kSlotFace, "", "", false},
      {"face mim", 2, flags({0x01, 0, 0, 0, 0, 0, 0, 0}), kSlotFace, "atr_mim", "", true},
      {"face race 4 top", 4, flags({0x01, 0x01, 0, 0, 0, 0, 0, 0}), kSlotFace, "atr_top", "", true},
      {"face race 4 with top bit", 4, flags({0x01, 0x02, 0, 0, 0, 0, 0, 0}), kSlotFace, "", "", true},
  };
  // A fresh human per case, so one case's race or flags never carries into the next.
  for (const SlotCase& c : cases) {
    const AttributeDecision d = humanAttributes(humanOfRace(c.race), c.eqp);
    const SlotAttributes& s = d.slots[c.slot];
    EXPECT_EQ(joined(s.hidden), c.hidden) << c.what;
    EXPECT_EQ(joined(s.shapes), c.shapes) << c.what;
    EXPECT_EQ(s.visible, c.visible) << c.what;
  }
}

// Under default flags the body slot only resets its masks, while head, hands, legs, feet, ears,
// left ring, hair and face reset everything. The tail slot is left alone and hides nothing.
TEST(HumanAttributes, ResetsAndTheTail) {
  const AttributeDecision d = humanAttributes(humanOfRace(1), EqpFlags{});
  EXPECT_EQ(d.slots[kSlotHead].reset, Reset::All);
  EXPECT_EQ(d.slots[kSlotBody].reset, Reset::Masks);
  for (int slot : {kSlotHands, kSlotLegs, kSlotFeet, kSlotEars, kSlotLeftRing, kSlotHair, kSlotFace})
    EXPECT_EQ(d.slots[slot].reset, Reset::All) << slot;
  EXPECT_EQ(d.slots[kSlotTail].reset, Reset::None);
  EXPECT_TRUE(d.slots[kSlotTail].hidden.empty());
}

// Each clear bit among bits 0 to 9 of a slot's attributeMask hides a lettered name with bit 0 as
// a. 0x0000 hides a through j on the head; 0x03FF hides none, leaving the body's race-driven
// atr_tls; 0xFDFE clears bits 0 and 9, giving a and j.
TEST(HumanAttributes, VariantMasks) {
  HumanParams p = humanOfRace(1);
  p.variants[kSlotHead].attributeMask = 0x0000;
  p.variants[kSlotBody].attributeMask = 0x03FF;
  p.variants[kSlotFeet].attributeMask = 0xFDFE;  // bits 0 and 9 clear; high bits carry no letters
  // E[6] 0x20 is the value that case "feet shown with 0x20" expects to keep the feet visible, so
  // the feet slot's names come from its mask alone.
  const AttributeDecision d = humanAttributes(p, flags({0, 0, 0, 0, 0, 0, 0x20, 0}));
  EXPECT_EQ(joined(d.slots[kSlotHead].hidden),
            "atr_mv_a atr_mv_b atr_mv_c atr_mv_d atr_mv_e atr_mv_f atr_mv_g atr_mv_h atr_mv_i atr_mv_j");
  EXPECT_EQ(joined(d.slots[kSlotBody].hidden), "atr_tls");
  EXPECT_EQ(joined(d.slots[kSlotFeet].hidden), "atr_sv_a atr_sv_j");
}

// 0x7A is 0111 1010, so bits 0 and 2 are clear and the face hides atr_fv_a and atr_fv_c. In the
// expected shapes brow 3 gives brw_c, nose 5 nse_e and cheek 1 chk_a, and eye 0x82 gives both
// shp_irs_a and shp_eye_b.
TEST(HumanAttributes, FaceFeaturesAndShapes) {
  HumanParams p = humanOfRace(3);
  p.customize[kCustomizeFaceFeatures] = 0x7A;  // bits 0 and 2 clear; bit 7 is not read
  p.customize[kCustomizeBrow] = 3;
  p.customize[kCustomizeEye] = 0x82;
  p.customize[kCustomizeNose] = 5;
  p.customize[kCustomizeCheek] = 1;
  p.customize[kCustomizeMouth] = 0x83;
  // Tail values 2, 3 and this 0x84 are expected as etc_a, etc_b and etc_c, and only races 2 and 3
  // get an etc shape.
  p.customize[kCustomizeTail] = 0x84;
  AttributeDecision d = humanAttributes(p, EqpFlags{});
  EXPECT_EQ(joined(d.slots[kSlotFace].hidden), "atr_fv_a atr_fv_c");
  EXPECT_EQ(joined(d.slots[kSlotFace].shapes), "shp_brw_c shp_irs_a shp_eye_b shp_nse_e shp_chk_a shp_mth_c shp_etc_c");

  // Brow values above 5 select nothing; zeros select nothing; the extras are
  // for races 2 and 3 only.
  struct Case {
    int race, brow, tail;
    const char* shapes;
  } cases[] = {{3, 0, 2, "shp_etc_a"}, {2, 6, 3, "shp_etc_b"}, {2, 255, 5, ""}, {1, 5, 2, "shp_brw_e"}, {4, 1, 4, "shp_brw_a"}};
  for (const Case& c : cases) {
    HumanParams q = humanOfRace(c.race);
    q.customize[kCustomizeBrow] = c.brow;
    q.customize[kCustomizeTail] = c.tail;
    EXPECT_EQ(joined(humanAttributes(q, EqpFlags{}).slots[kSlotFace].shapes), c.shapes) << c.race << "/" << c.brow;
  }
}

// For demihumans, mask 0x03FB clears bit 2 only, so variant slot 2 hides atr_gv_c while slot 0, on
// the default entry, hides nothing. Slots 0 to 4 reset masks and slot 5 is left alone.
TEST(OtherKindAttributes, VariantRulesOnly) {
  DemihumanParams d;
  for (auto& v : d.variants) v = kDefaultImcEntry;
  d.variants[2].attributeMask = 0x03FB;
  const AttributeDecision dd = demihumanAttributes(d);
  EXPECT_EQ(joined(dd.slots[2].hidden), "atr_gv_c");
  EXPECT_TRUE(dd.slots[0].hidden.empty());
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(dd.slots[slot].reset, Reset::Masks);
  EXPECT_EQ(dd.slots[5].reset, Reset::None);

  MonsterParams m;
  // Only bit 0 is set, so bits 1 to 9 are clear and slot 0 hides bv_b through bv_j.
  m.variantEntry.attributeMask = 0x0001;
  const AttributeDecision md = bodyModelAttributes(m);
  EXPECT_EQ(joined(md.slots[0].hidden),
            "atr_bv_b atr_bv_c atr_bv_d atr_bv_e atr_bv_f atr_bv_g atr_bv_h atr_bv_i atr_bv_j");
  EXPECT_EQ(md.slots[0].reset, Reset::Masks);
}

// Wraps CharaTest so the humanAttributes overload without flags runs with a game folder and fresh
// caches in place.
class AttributesWithTables : public CharaTest {};

TEST_F(AttributesWithTables, HumanDecisionPublishesCombinedFlags) {
  // The game folder holds only a placeholder file, so the flags checked below are those the
  // decision builds when every chara file is missing.
  useEmpty();
  HumanParams p = humanOfRace(1);
  const AttributeDecision d = humanAttributes(p);
  char text[64];
  // The formatted text is "EquipFlag: " then eight two-digit upper-case hex bytes joined by
  // spaces, 34 characters in all, which fits the 64-byte buffer.
  formatEqpFlags(d.eqpFlags, text, sizeof text);
  EXPECT_STREQ(text, "EquipFlag: F0 3F 00 3F 70 00 60 00");
}

}  // namespace
}  // namespace qorin::test
