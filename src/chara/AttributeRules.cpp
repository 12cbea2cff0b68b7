/*
 * Turns a character's parameter block and its combined equip flag bytes into one decision per
 * model slot. Each slot rule sets a reset level, may clear visibility, and appends attribute names
 * to hide and shape names to turn on, in the order the rules run. Most rules end with the variant
 * rule, which hides every family letter whose mask bit is clear. humanAttributes runs every slot's
 * rule over the same flags in one pass, while demihuman and body-model blocks use only the variant
 * rule. All names are string literals, so the pointers a decision holds stay valid for the whole
 * program.
 */
#include "chara/AttributeRules.h"

#include <cstdio>

namespace qorin {
namespace {

using Reset = SlotAttributes::Reset;

// Pastes the prefix onto "a" to "j" by literal concatenation, giving the ten names of a family
// with letter i at index i.
#define LETTERS(prefix)                                                                                      \
  {                                                                                                          \
    prefix "a", prefix "b", prefix "c", prefix "d", prefix "e", prefix "f", prefix "g", prefix "h", prefix "i", \
        prefix "j"                                                                                           \
  }
// Rows follow the VariantAttributeFamily order (Head, Body, Hands, Legs, Feet, BodyModel), so the
// enum's integer value picks the row.
const char* const kVariantNames[6][10] = {LETTERS("atr_mv_"), LETTERS("atr_tv_"), LETTERS("atr_gv_"),
                                          LETTERS("atr_dv_"), LETTERS("atr_sv_"), LETTERS("atr_bv_")};
// Only the first seven names are used: faceRules tests bits 0 to 6 of the face features byte.
const char* const kFaceNames[10] = LETTERS("atr_fv_");
#undef LETTERS

const char* const kBrowShapes[5] = {"shp_brw_a", "shp_brw_b", "shp_brw_c", "shp_brw_d", "shp_brw_e"};
const char* const kEyeShapes[5] = {"shp_eye_a", "shp_eye_b", "shp_eye_c", "shp_eye_d", "shp_eye_e"};
const char* const kNoseShapes[5] = {"shp_nse_a", "shp_nse_b", "shp_nse_c", "shp_nse_d", "shp_nse_e"};
const char* const kCheekShapes[3] = {"shp_chk_a", "shp_chk_b", "shp_chk_c"};
const char* const kMouthShapes[3] = {"shp_mth_a", "shp_mth_b", "shp_mth_c"};

// Value v selects name v - 1; 0 and values past the list select none.
template <size_t N>
void shapeByValue(SlotAttributes& slot, const char* const (&names)[N], int v) {
  // With the five brow names, v = 3 pushes "shp_brw_c" and v = 6 pushes nothing.
  if (v >= 1 && v <= static_cast<int>(N)) slot.shapes.push_back(names[v - 1]);
}

void hide(SlotAttributes& slot, const char* name) { slot.hidden.push_back(name); }
void shape(SlotAttributes& slot, const char* name) { slot.shapes.push_back(name); }

// The thigh and knee rule shared by body and legs: n picks which parts of the
// upper leg the feet piece replaces.
void legRegion(SlotAttributes& slot, int n) {
  // Callers pass (e[7] >> 1) & 3, so n is 0 to 3, and 0 adds nothing.
  if (n == 3) {
    hide(slot, "atr_sne");
    hide(slot, "atr_hiz");
    shape(slot, "shp_mom");
  } else if (n == 1) {
    shape(slot, "shp_sne");
  } else if (n == 2) {
    hide(slot, "atr_sne");
    shape(slot, "shp_hiz");
  }
}

void headRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  // The head rules act only when bit 0 of e[2] is set. The slot is hidden unless bit 0x0400 of the
  // word e.u16(1) is also set.
  if (e[2] & 0x01) {
    if (e[2] & 0x80) hide(s, "atr_inr");
    if (!(e.u16(1) & 0x0400)) s.visible = false;
  }
  applyVariantRule(s, VariantAttributeFamily::Head, block.variants[kSlotHead].attributeMask);
}

void bodyRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::Masks;
  // Race 4 hides atr_tlh and every other race hides atr_tls. legsRules makes the same choice but
  // also sends race 6 to atr_tlh.
  hide(s, block.race() == 4 ? "atr_tlh" : "atr_tls");
  if ((e[0] & 0x01) && (e[0] & 0x08) && !(e[2] & 0x80)) {
    hide(s, "atr_nek");
    shape(s, "shp_nek");
  }
  if ((e.u16(2) & 0x01) && (e[4] & 0x08) < (e[2] & 0x18)) {
    // m is bits 1 and 2 of the word. For example, u16(2) = 0x0005 has bit 0 set and m = 2, which
    // hides atr_hij and turns on shp_ude.
    const int m = (e.u16(2) >> 1) & 3;
    if (m == 3) {
      hide(s, "atr_hij");
      hide(s, "atr_ude");
      shape(s, "shp_kat");
    } else if (m == 1) {
      shape(s, "shp_hij");
    } else if (m == 2) {
      hide(s, "atr_hij");
      shape(s, "shp_ude");
    }
  }
  if ((e[7] & 0x01) && ((e[7] >> 1) & 4) < (e[6] & 0x0C)) legRegion(s, (e[7] >> 1) & 3);
  applyVariantRule(s, VariantAttributeFamily::Body, block.variants[kSlotBody].attributeMask);
}

void handsRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  if (e.u16(1) & 0x01) {
    if ((e[4] & 0x08) < (e[2] & 0x18)) {
      hide(s, "atr_arm");
      shape(s, "shp_arm");
    }
    if (!(e.u16(1) & 0x0200)) s.visible = false;
  }
  applyVariantRule(s, VariantAttributeFamily::Hands, block.variants[kSlotHands].attributeMask);
}

void legsRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  hide(s, block.race() == 4 || block.race() == 6 ? "atr_tlh" : "atr_tls");
  bool keep = true;
  const uint16_t body = e.u16(1);
  // Same word as the hands rule reads; bits 1 and 2 choose the waist handling here.
  if (body & 0x01) {
    if (body & 0x06) {
      hide(s, "atr_kod");
      shape(s, "shp_kos");
      // body & 0x06 == 4 (for example, body = 0x0005) clears keep, so the shoe rule below also
      // runs; body = 0x0003 hides atr_kod but keeps keep true.
      keep = (body & 0x06) != 4;
    }
    if (!(body & 0x0100)) s.visible = false;
  }
  // This comparison is the exact opposite of the one in bodyRules (a < b there, b <= a here), so
  // when bit 0 of e[7] is set exactly one of body and legs applies the leg region.
  if ((e[7] & 0x01) && (e[6] & 0x0C) <= ((e[7] >> 1) & 4)) legRegion(s, (e[7] >> 1) & 3);
  if (!keep) {
    hide(s, "atr_lpd");
    shape(s, "shp_sho");
  }
  applyVariantRule(s, VariantAttributeFamily::Legs, block.variants[kSlotLegs].attributeMask);
}

void feetRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  bool f = true;
  if (e[2] & 0x01) f = (e[2] & 0x06) != 4;
  if (e[6] & 0x01) f = f && !(e[6] & 0x02);
  // bare is fixed before the leg check: hiding atr_leg below clears f, which hides atr_lpd, but it
  // never adds shp_sho. For example, e[2] = 0x05 gives f false and bare, so both apply.
  const bool bare = !f;
  if (e[6] & 0x01) {
    if (((e[7] >> 1) & 4) < (e[6] & 0x0C)) {
      hide(s, "atr_leg");
      shape(s, "shp_leg");
      f = false;
    }
    if (!(e[6] & 0x20)) s.visible = false;
  }
  if (!f) hide(s, "atr_lpd");
  if (bare) shape(s, "shp_sho");
  applyVariantRule(s, VariantAttributeFamily::Feet, block.variants[kSlotFeet].attributeMask);
}

void hairRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  const int race = block.race();
  // Races 2, 3 and 5 fall in group 1, race 4 in group 2, race 6 in group 3 and all others in group
  // 0.
  const int r = race == 6 ? 3 : race == 4 ? 2 : (race == 2 || race == 3 || race == 5) ? 1 : 0;
  // Without bit 0 of e[0] nothing is hidden, but the slot is still reset and visible.
  if (!(e[0] & 0x01)) return;
  const uint32_t bits = e.low32();
  // h is bits 1 to 3 of e[0]; e[0] = 0x05 gives h = 2.
  const int h = (e[0] >> 1) & 7;
  bool horns = true;  // false: straight to the top-of-head rule
  if (h == 1) {
    hide(s, "atr_kam");
    shape(s, "shp_hib");
  } else if (h == 2 || h == 4) {
    if (r == 2) {
      hide(s, "atr_kam");
      hide(s, "atr_sta");
      horns = false;
    } else {
      s.visible = false;
    }
  } else if (h == 3) {
    s.visible = false;
  }
  // Groups 0, 1 and 3 return inside this block, so only group 2 reaches the atr_top rule, whether
  // or not horns was cleared.
  if (horns) {
    if (r < 2 && !(bits & 0x0400)) hide(s, "atr_mim");
    if (r != 2) {
      if (r == 3 && !(bits & 0x1000)) hide(s, "atr_hrn");
      return;
    }
  }
  if (!(bits & 0x0800)) hide(s, "atr_top");
}

void faceRules(SlotAttributes& s, const HumanParams& block, const EqpFlags& e) {
  s.reset = Reset::All;
  const int race = block.race();
  // This grouping differs from hairRules: races 5 and 6 fall in group 0 here.
  const int r = race == 4 ? 2 : (race == 2 || race == 3) ? 1 : 0;
  const uint32_t bits = e.low32();
  const uint8_t* cz = block.customize;
  if (e[0] & 0x01) {
    if ((e[0] & 0x06) == 0x06) s.visible = false;
    if (r == 2) {
      if (!(bits & 0x0200)) hide(s, "atr_top");
    } else if (!(bits & 0x0100)) {
      hide(s, "atr_mim");
    }
  }
  for (int i = 0; i < 7; ++i)
    if (!((cz[kCustomizeFaceFeatures] >> i) & 1)) hide(s, kFaceNames[i]);
  shapeByValue(s, kBrowShapes, cz[kCustomizeBrow]);
  // Bit 7 of the eye byte adds the iris shape; the low seven bits pick the eye shape through
  // shapeByValue.
  if (cz[kCustomizeEye] & 0x80) shape(s, "shp_irs_a");
  shapeByValue(s, kEyeShapes, cz[kCustomizeEye] & 0x7F);
  shapeByValue(s, kNoseShapes, cz[kCustomizeNose]);
  shapeByValue(s, kCheekShapes, cz[kCustomizeCheek]);
  shapeByValue(s, kMouthShapes, cz[kCustomizeMouth] & 0x7F);
  // Only races 2 and 3 read the tail byte; values 2 to 4 pick one of three shapes and any other
  // value adds none.
  if (race == 2 || race == 3) {
    const int v = cz[kCustomizeTail] & 0x7F;
    if (v == 2) shape(s, "shp_etc_a");
    else if (v == 3) shape(s, "shp_etc_b");
    else if (v == 4) shape(s, "shp_etc_c");
  }
}

}  // namespace

const char* variantAttributeName(VariantAttributeFamily family, int letter) {
  const int f = static_cast<int>(family);
  // An out-of-range family or letter gives an empty string rather than null.
  return f >= 0 && f < 6 && letter >= 0 && letter < 10 ? kVariantNames[f][letter] : "";
}

void applyVariantRule(SlotAttributes& slot, VariantAttributeFamily family, uint16_t attributeMask) {
  // Only bits 0 to 9 count. For example, mask 0x03FE hides only letter a, and bits 10 to 15 are
  // ignored.
  for (int i = 0; i < 10; ++i)
    if (!((attributeMask >> i) & 1)) slot.hidden.push_back(variantAttributeName(family, i));
}

AttributeDecision humanAttributes(const HumanParams& block, const EqpFlags& eqp) {
  AttributeDecision d;
  d.eqpFlags = eqp;
  headRules(d.slots[kSlotHead], block, eqp);
  bodyRules(d.slots[kSlotBody], block, eqp);
  handsRules(d.slots[kSlotHands], block, eqp);
  legsRules(d.slots[kSlotLegs], block, eqp);
  feetRules(d.slots[kSlotFeet], block, eqp);
  // Every slot from ears to left ring only gets Reset::All, which makes it visible with all
  // attributes on and no shapes.
  for (int slot = kSlotEars; slot <= kSlotLeftRing; ++slot) d.slots[slot].reset = Reset::All;
  hairRules(d.slots[kSlotHair], block, eqp);
  faceRules(d.slots[kSlotFace], block, eqp);
  return d;
}

AttributeDecision demihumanAttributes(const DemihumanParams& block) {
  AttributeDecision d;
  // Slot i uses family i, from Head (0) to Feet (4), matching the first five enum values.
  for (int slot = 0; slot < 5; ++slot) {
    d.slots[slot].reset = Reset::Masks;
    applyVariantRule(d.slots[slot], static_cast<VariantAttributeFamily>(slot), block.variants[slot].attributeMask);
  }
  return d;
}

AttributeDecision bodyModelAttributes(const MonsterParams& block) {
  AttributeDecision d;
  // Reset::Masks leaves the model's visibility as it was.
  d.slots[0].reset = Reset::Masks;
  applyVariantRule(d.slots[0], VariantAttributeFamily::BodyModel, block.variantEntry.attributeMask);
  return d;
}

void formatEqpFlags(const EqpFlags& f, char* out, size_t capacity) {
  // snprintf cuts the text to fit capacity and still ends it with a zero when capacity is
  // positive.
  std::snprintf(out, capacity, "EquipFlag: %02X %02X %02X %02X %02X %02X %02X %02X", f[0], f[1], f[2], f[3], f[4],
                f[5], f[6], f[7]);
}

}  // namespace qorin
