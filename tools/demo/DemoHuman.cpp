// The playable race and its borrower: skeletons, body, face, hair and tail,
// two equipment sets, the accessories, their variants, materials, textures.
#include <algorithm>
#include <cmath>

#include "chara/HumanParams.h"
#include "resource/TexFormat.h"
#include "tools/chara/ImcWriter.h"
#include "tools/demo/DemoBody.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoLook.h"
#include "tools/demo/DemoMesh.h"
#include "tools/demo/DemoScale.h"

namespace qorin::demo {
namespace {

// Every human size below is written for a unit body and multiplied by k, the same factor the
// Clearance distances use.
constexpr float k = kHumanScale;
// main, trim and metal match the index map's edges 0.5 and 0.75 and the colour-table rows 0 to 2;
// kAll spreads a shape over the whole map, as the skin, face, hair and tail do.
constexpr Band kMain{0.0f, 0.5f}, kTrim{0.5f, 0.75f}, kMetal{0.75f, 1.0f}, kAll{0, 1};

// The bare body and the skin showing inside equipment (neck, the robe's hands and feet) all use
// this material; addHumans writes its one file.
const char* const kSkinMaterial = "/mt_c0101b0001_a.mtrl";

// The face, hair, hats and earrings all centre on this point, 0.11 × k above j_kao, so they line
// up.
Vec3 headCentre(const MeshBuilder& m) { return m.joint("j_kao") + Vec3{0, 0.11f, 0.01f} * k; }
const Vec3 kHeadRadii = Vec3{0.095f, 0.12f, 0.105f} * k;

// --- Hands and feet, as skin or as a garment `grow` wider -------------------

void hands(MeshBuilder& m, float grow, Band band, bool fingers) {
  // For each side, a palm between the wrist and the j_naka_a knuckle, every radius widened by
  // grow; with fingers false, a mitten takes the place of the finger chains.
  for (const char* side : {"_l", "_r"}) {
    std::string s = side;
    Vec3 wrist = m.joint("j_te" + s), knuckle = m.joint("j_naka_a" + s);
    m.ellipsoid((wrist + knuckle) * 0.5f, Vec3{0.03f, 0.048f, 0.036f} * k + Vec3{grow, grow, grow}, rigid(m.bone("j_te" + s)),
                band, -90, 90, 10, 6);
    if (!fingers) {
      // A mitten over the fingers.
      Vec3 tip = knuckle + (knuckle - wrist) * 0.6f;
      // The mitten reaches 0.6 of the wrist-to-knuckle distance past the knuckle: a knuckle 0.1
      // from the wrist puts the tip 0.06 beyond it. It is centred halfway between them and follows
      // j_naka_a and j_hito_a half each.
      m.ellipsoid((knuckle + tip) * 0.5f, Vec3{0.03f, 0.035f, 0.034f} * k + Vec3{grow, grow, grow},
                  mix(rigid(m.bone("j_naka_a" + s)), rigid(m.bone("j_hito_a" + s)), 0.5f), band, -90, 90, 10, 6);
      continue;
    }
    // The first three chains have two joints each; j_kusu_a and j_ko_a have one each and a longer
    // third argument.
    m.limb({"j_oya_a" + s, "j_oya_b" + s}, {0.011f * k, 0.009f * k}, 0.025f * k, band, 6);
    m.limb({"j_hito_a" + s, "j_hito_b" + s}, {0.009f * k, 0.008f * k}, 0.03f * k, band, 6);
    m.limb({"j_naka_a" + s, "j_naka_b" + s}, {0.009f * k, 0.008f * k}, 0.035f * k, band, 6);
    m.limb({"j_kusu_a" + s}, {0.009f * k, 0.007f * k}, 0.065f * k, band, 6);
    m.limb({"j_ko_a" + s}, {0.008f * k, 0.006f * k}, 0.05f * k, band, 6);
  }
}

// Each foot is a body blended between j_asi_c and j_asi_d, set 0.02 × k below and 0.01 × k ahead
// of the ankle–ball midpoint, plus a ball on j_asi_d alone; grow widens both.
void feet(MeshBuilder& m, float grow, Band band) {
  for (const char* side : {"_l", "_r"}) {
    std::string s = side;
    int c = m.bone("j_asi_c" + s), d = m.bone("j_asi_d" + s);
    Vec3 ankle = m.joint("j_asi_c" + s), ball = m.joint("j_asi_d" + s);
    Vec3 centre = (ankle + ball) * 0.5f + Vec3{0, -0.02f * k, 0.01f * k};
    m.ellipsoidSplit(centre, Vec3{0.042f, 0.04f, 0.1f} * k + Vec3{grow, grow, grow}, rigid(c), rigid(d), centre.z, 0.05f * k,
                     band, 12, 8);
    m.ellipsoid(ball + Vec3{0, -0.01f * k, 0.02f * k}, Vec3{0.04f, 0.025f, 0.05f} * k + Vec3{grow, grow, grow}, rigid(d),
                band, -90, 90, 10, 6);
  }
}

// A band round a chain between two rings (a belt, a strap), turned in at both edges.
void chainBand(MeshBuilder& m, const Chain& chain, int first, int last, float grow, Band band) {
  // Both edges are tucked, so a belt or cuff is turned in at its top and bottom.
  SweepStyle style;
  style.band = band;
  style.tuckFirst = style.tuckLast = true;
  m.sweep(chain, first, last, ellipseProfile(20, grow), style);
}

// --- Models ------------------------------------------------------------------

tools::MdlDef bodyModel(const SkeletonDef& s, const std::string& piece) {
  // Skin only (grow 0, kAll) in the skin material. The four pieces meet at the waist, elbow and
  // ankle, so worn together they cover the body once.
  MeshBuilder m(s);
  const BodyChains b = bodyChains(s);
  m.part(kSkinMaterial);
  if (piece == "top") {
    trunkAboveWaist(m, b, b.waist, 0, kAll);
    neckSkin(m, b, kAll);
    upperArms(m, b, 0, kAll);
  } else if (piece == "glv") {
    forearms(m, b, 0, kAll);
    hands(m, 0, kAll, true);
  } else if (piece == "dwn") {
    trunkBelowWaist(m, b, 0, kAll);
    legs(m, b, 0, kAll);
  } else {
    // Any piece other than the three tested, here "sho", gets the ankles and feet.
    ankles(m, b, 0, kAll);
    feet(m, 0, kAll);
  }
  return m.build();
}

std::string equipMaterial(int set, const std::string& piece) { return equipmentMaterial(set, piece); }
std::string coveredMaterial(int set, const std::string& piece) { return equipmentMaterial(set, piece, true); }

// How far the traveller's boot shafts reach up over the trousers, in rings.
constexpr int kTravellerShaft = 9;
// Half the cape's angle round the trunk, in radians: the shell spans pi/2 ± 1, about 115 degrees
// in all, and the region under it uses the same value, so the two agree.
constexpr float kCapeHalfArc = 1.0f;

// Builds one traveller piece over race 101's skeleton. Each garment stands off by its Clearance,
// so the boot shafts (0.024 × k) lie over the trousers (0.012 × k) and the cape (0.05 × k) over
// the shirt (0.03 × k).
tools::MdlDef travellerModel(const SkeletonDef& s, const std::string& piece) {
  MeshBuilder m(s);
  const BodyChains b = bodyChains(s);
  const std::string mat = equipMaterial(kSetTraveller, piece);
  if (piece == "met") {
    m.part(mat);
    Vec3 top = headCentre(m) + Vec3{0, 0.075f, 0} * k;
    int kao = m.bone("j_kao");
    // A flat brim 0.2 × k across and 0.014 × k thick, 0.075 × k above the head centre, under a
    // crown leaning back and a metal band.
    m.ellipsoid(top, Vec3{0.2f, 0.014f, 0.2f} * k, rigid(kao), kTrim, -90, 90, 20, 4);
    m.cone(top, top + Vec3{0, 0.2f, -0.05f} * k, 0.105f * k, rigid(kao), kMain, 16);
    m.torus(top + Vec3{0, 0.02f, 0} * k, {0, 1, 0}, 0.1f * k, 0.012f * k, rigid(kao), kMetal);
  } else if (piece == "top") {
    // The cape and the covered region of shirt both run from trunk ring b.hip + 1 to this ring.
    const int shoulders = b.trunk.ringOfPoint[5];
    m.part(mat);
    // The shirt's back under the cape is its own part, so a check can tell it showing through.
    m.coveredBy(coveredMaterial(kSetTraveller, piece), underBackShell(b, b.hip + 1, shoulders, kCapeHalfArc));
    // Starting at the hip ring, below the waist, lets the shirt hang over the trousers, its hem
    // turned in at the trousers' clearance and following the thighs through s.
    trunkAboveWaist(m, b, b.hip, Clearance::shirt, kMain, Clearance::trousers, &s);
    m.coveredBy("", nullptr);
    upperArms(m, b, Clearance::shirt, kMain);
    for (const Chain& arm : b.arms) chainBand(m, arm, b.elbow - 2, b.elbow, Clearance::shirt + 0.008f * k, kTrim);
    // A collar over the two rings up to the neck base, then a metal belt from one ring below the
    // waist to one above, each standing a little outside the shirt.
    chainBand(m, b.trunk, b.neckBase - 2, b.neckBase, Clearance::shirt + 0.012f * k, kTrim);
    chainBand(m, b.trunk, b.waist - 1, b.waist + 1, Clearance::shirt + 0.01f * k, kMetal);
    m.part(kSkinMaterial);
    neckSkin(m, b, kAll);
    // A cape over the back, from the shoulders to the hips, switched by the variant's attribute "b".
    m.part(mat, "atr_tv_b");
    SweepStyle cape;
    cape.band = kTrim;
    // The cape's ends are closed rather than tucked; its shell is 0.012 × k thick, reaching out to
    // Clearance::cape.
    cape.closeFirst = cape.closeLast = true;
    m.sweep(b.trunk, b.hip + 1, shoulders,
            shellProfile(kPi / 2 - kCapeHalfArc, kPi / 2 + kCapeHalfArc, Clearance::cape - 0.012f * k, Clearance::cape, 12),
            cape);
  } else if (piece == "glv") {
    m.part(mat);
    forearms(m, b, Clearance::glove, kMain);
    hands(m, Clearance::glove * 0.6f, kTrim, false);
  } else if (piece == "dwn") {
    m.part(mat);
    // The trousers' surface above the hip ring (under the shirt's hem) and inside the boot shafts
    // (from 9 rings above the ankle) goes to the covered material.
    m.coveredBy(coveredMaterial(kSetTraveller, piece),
                either(above(b.trunk.rings[b.hip].centre.y), insideShaft(b, kTravellerShaft)));
    trunkBelowWaist(m, b, Clearance::trousers, kMain);
    legs(m, b, Clearance::trousers, kMain);
    m.coveredBy("", nullptr);
  } else {
    m.part(mat);
    // The boots start kTravellerShaft rings above the ankle, the same rings insideShaft marks on
    // the trousers; a metal band then rings the shaft's top.
    ankles(m, b, Clearance::boot, kMain, kTravellerShaft);
    feet(m, Clearance::boot, kMain);
    for (const Chain& leg : b.legs) chainBand(m, leg, b.ankle - kTravellerShaft, b.ankle - kTravellerShaft + 1,
                                              Clearance::boot + 0.006f * k, kMetal);
  }
  return m.build();
}


// The robe has no cape and no shafts: only the trousers above the hip get a covered material, and
// its hands and feet are bare skin.
tools::MdlDef robeModel(const SkeletonDef& s, const std::string& piece) {
  MeshBuilder m(s);
  const BodyChains b = bodyChains(s);
  const std::string mat = equipMaterial(kSetRobe, piece);
  if (piece == "met") {
    m.part(mat);
    // A circlet whose axis leans 0.15 towards +z; the small trim shape at z 0.103 × k sits on the
    // head's front, where the head's radius is 0.105 × k.
    m.torus(headCentre(m) + Vec3{0, 0.035f, 0.0f} * k, {0, 1, 0.15f}, 0.1f * k, 0.009f * k, rigid(m.bone("j_kao")), kMetal, 24,
            6);
    m.ellipsoid(headCentre(m) + Vec3{0, 0.045f, 0.103f} * k, Vec3{0.015f, 0.02f, 0.01f} * k, rigid(m.bone("j_kao")), kTrim);
  } else if (piece == "top") {
    m.part(mat);
    upperArms(m, b, Clearance::shirt, kMain);
    for (const Chain& arm : b.arms) chainBand(m, arm, b.elbow - 2, b.elbow, Clearance::shirt + 0.008f * k, kTrim);
    // A long shirt down over the hips, its hem following the thighs.
    trunkAboveWaist(m, b, b.hip, Clearance::shirt, kMain, Clearance::trousers, &s);
    chainBand(m, b.trunk, b.waist - 1, b.waist + 1, Clearance::shirt + 0.012f * k, kMetal);
    m.part(kSkinMaterial);
    neckSkin(m, b, kAll);
  } else if (piece == "glv") {
    m.part(mat);
    forearms(m, b, Clearance::glove, kMain);
    m.part(kSkinMaterial);
    hands(m, 0, kAll, true);
  } else if (piece == "dwn") {
    m.part(mat);
    m.coveredBy(coveredMaterial(kSetRobe, piece), above(b.trunk.rings[b.hip].centre.y));
    trunkBelowWaist(m, b, Clearance::trousers, kMain);
    legs(m, b, Clearance::trousers, kMain);
    m.coveredBy("", nullptr);
  } else {
    m.part(mat);
    // Sandal soles: a trim box at height 0.006 × k between ankle and ball, following j_asi_c and
    // j_asi_d half each, then a metal strap two rings above the ankle, 0.008 × k off the bare
    // skin.
    for (const char* side : {"_l", "_r"}) {
      std::string sd = side;
      Vec3 ankle = m.joint("j_asi_c" + sd), ball = m.joint("j_asi_d" + sd);
      Vec3 sole = (ankle + ball) * 0.5f;
      sole.y = 0.006f * k;
      m.box(sole + Vec3{0, 0, 0.01f} * k, Vec3{0.05f, 0.008f, 0.13f} * k, mix(rigid(m.bone("j_asi_c" + sd)), rigid(m.bone("j_asi_d" + sd)), 0.5f),
            kTrim);
    }
    for (const Chain& leg : b.legs) chainBand(m, leg, b.ankle - 2, b.ankle - 1, 0.008f * k, kMetal);
    m.part(kSkinMaterial);
    ankles(m, b, 0, kAll);
    feet(m, 0, kAll);
  }
  return m.build();
}

// Each accessory is metal or trim on body bones, in its set's one material; "rir" goes on the
// right hand, and any other ring name, here "ril", on the left.
tools::MdlDef accessoryModel(const SkeletonDef& s, int set, const std::string& piece) {
  MeshBuilder m(s);
  m.part(format("/mt_c0101a%04d_a.mtrl", set));
  if (piece == "ear") {
    // Ear studs 0.1 × k to each side of the head centre, just outside the head's 0.095 × k half
    // width.
    for (float side : {1.0f, -1.0f})
      m.ellipsoid(headCentre(m) + Vec3{0.1f * side, -0.03f, 0.0f} * k, Vec3{1, 1, 1} * (0.014f * k), rigid(m.bone("j_kao")),
                  kMetal, -90, 90, 8, 6);
  } else if (piece == "nek") {
    // A necklace whose axis leans 0.35 forward, weighted half to j_kubi and half to j_sebo_c, with
    // a small trim shape on j_sebo_c in front.
    m.torus(m.joint("j_kubi") + Vec3{0, -0.02f, 0.01f} * k, {0, 1, 0.35f}, 0.07f * k, 0.006f * k,
            mix(rigid(m.bone("j_kubi")), rigid(m.bone("j_sebo_c")), 0.5f), kMetal, 20, 5);
    m.ellipsoid(m.joint("j_sebo_c") + Vec3{0, 0.07f, 0.115f} * k, Vec3{0.018f, 0.024f, 0.01f} * k, rigid(m.bone("j_sebo_c")),
                kTrim);
  } else if (piece == "wrs") {
    for (const char* side : {"_l", "_r"}) {
      std::string sd = side;
      Vec3 a = m.joint("j_ude_b" + sd), b = m.joint("j_te" + sd);
      // A bracelet 80% of the way from j_ude_b to j_te, its axis along that segment.
      m.torus(a + (b - a) * 0.8f, b - a, 0.036f * k, 0.008f * k, rigid(m.bone("j_ude_b" + sd)), kMetal, 16, 5);
    }
  } else {
    std::string sd = piece == "rir" ? "_r" : "_l";
    Vec3 a = m.joint("j_naka_a" + sd), b = m.joint("j_naka_b" + sd);
    m.torus(a + (b - a) * 0.5f, b - a, 0.012f * k, 0.004f * k, rigid(m.bone("j_naka_a" + sd)), kMetal, 12, 4);
  }
  return m.build();
}

// Hair is built on the hair skeleton: a top cap in the atr_kam part, then lower hair in the plain
// part, shaped by the hair id.
tools::MdlDef hairModel(const SkeletonDef& hs, int race, int hair) {
  MeshBuilder m(hs);
  const std::string mat = format("/mt_c%04dh%04d_hir_a.mtrl", race, hair);
  int kao = m.bone("j_kao");
  Vec3 c = headCentre(m);
  m.part(mat, "atr_kam");
  // The cap is 1.09 times the head and takes the angle limits -5 and 90, where the whole
  // ellipsoids elsewhere pass -90 and 90.
  m.ellipsoid(c + Vec3{0, 0.01f, -0.006f} * k, kHeadRadii * 1.09f, rigid(kao), kAll, -5, 90, 18, 8);
  m.part(mat);
  // The lower hair sits back so that the face in front stays clear.
  if (hair == 2) {
    m.ellipsoid(c + Vec3{0, -0.01f, -0.035f} * k, mulc(kHeadRadii, {1.16f, 1.04f, 1.02f}), rigid(kao), kAll, -55, 20, 18, 6);
    // These bones come from hairSkeleton(base, hair), built with the same hair id; only hair 2
    // uses them.
    std::string a = format("j_ex_h%04d_ka_a", hair), b = format("j_ex_h%04d_ka_b", hair), cc = format("j_ex_h%04d_ka_c", hair);
    m.limb({a, b, cc}, {0.035f * k, 0.03f * k, 0.02f * k, 0.008f * k}, 0.1f * k, kAll, 8);
  } else {
    m.ellipsoid(c + Vec3{0, -0.03f, -0.035f} * k, mulc(kHeadRadii, {1.2f, 1.05f, 1.0f}), rigid(kao), kAll, -60, 15, 18, 6);
    m.ellipsoid(c + Vec3{0, 0.075f, 0.085f} * k, Vec3{0.085f, 0.035f, 0.03f} * k, rigid(kao), kAll, -90, 90, 12, 6);
  }
  return m.build();
}

// The head is split between j_kao and j_f_ago at c.y - 0.05 × k. Then come a nose on j_f_hana, two
// side shapes at ±0.093 × k, and, for face 1, a beard.
tools::MdlDef faceModel(const SkeletonDef& fs, int race, int face) {
  MeshBuilder m(fs);
  int kao = m.bone("j_kao");
  Vec3 c = headCentre(m);
  m.part(format("/mt_c%04df%04d_fac_a.mtrl", race, face));
  Vec3 radii = face == 1 ? kHeadRadii : mulc(kHeadRadii, {0.96f, 1.02f, 0.97f});
  m.ellipsoidSplit(c, radii, rigid(kao), rigid(m.bone("j_f_ago")), c.y - 0.05f * k, 0.04f * k, kAll, 20, 14);
  m.ellipsoid(m.joint("j_f_hana"), (face == 1 ? Vec3{0.016f, 0.028f, 0.022f} : Vec3{0.013f, 0.022f, 0.018f}) * k,
              rigid(m.bone("j_f_hana")), kAll, -90, 90, 8, 6);
  for (float side : {1.0f, -1.0f})
    m.ellipsoid(c + Vec3{0.093f * side, 0.0f, -0.005f} * k, Vec3{0.014f, 0.03f, 0.02f} * k, rigid(kao), kAll, -90, 90, 8, 6);
  // Aldric's customize has 0x01 at index 12 and Mira's has 0x00; the atr_fv_a part and its etc
  // material exist only for face 1.
  if (face == 1) {
    // A beard, customize byte 12 bit 0.
    m.part(format("/mt_c%04df%04d_etc_a.mtrl", race, face), "atr_fv_a");
    m.ellipsoidSplit(c + Vec3{0, -0.075f, 0.05f} * k, Vec3{0.07f, 0.05f, 0.06f} * k, rigid(kao), rigid(m.bone("j_f_ago")),
                     c.y - 0.05f * k, 0.04f * k, kAll, 12, 8);
  }
  return m.build();
}

// The tail follows the four n_sippo bones; addRaceParts builds it only for race 701.
tools::MdlDef tailModel(const SkeletonDef& s, int race, int tail) {
  MeshBuilder m(s);
  m.part(format("/mt_c%04dt%04d_a.mtrl", race, tail));
  m.limb({"n_sippo_a", "n_sippo_b", "n_sippo_c", "n_sippo_d"}, {0.03f * k, 0.035f * k, 0.03f * k, 0.022f * k, 0.01f * k},
         0.09f * k, kAll, 10);
  return m.build();
}

// --- Looks ---------------------------------------------------------------------

Painter skinPainter() {
  // A near-white grain, with green and blue held 2% and 4% below red.
  return [](float u, float v) {
    float n = 0.96f + 0.04f * hash2(static_cast<int>(u * 128), static_cast<int>(v * 128));
    return rgb(n, n * 0.98f, n * 0.96f);
  };
}

Painter facePainter(int face) {
  // Eyes sit at u = 0.5 ± 0.075 as ellipses 0.03 wide and 0.035 (face 1) or 0.045 high in v; below
  // 0.3 of the normalised squared distance they are dark, elsewhere white. At u 0.575, v 0.42 on
  // face 1 both offsets are 0, which gives the dark centre.
  return [face](float u, float v) {
    float n = 0.96f + 0.04f * hash2(static_cast<int>(u * 128), static_cast<int>(v * 128));
    Rgba8 c = rgb(n, n * 0.98f, n * 0.96f);
    for (float side : {-1.0f, 1.0f}) {
      float eu = 0.5f + side * 0.075f, ev = face == 1 ? 0.42f : 0.43f;
      float du = (u - eu) / 0.03f, dv = (v - ev) / (face == 1 ? 0.035f : 0.045f);
      if (du * du + dv * dv < 1) c = (du * du + dv * dv < 0.3f) ? rgb(0.08f, 0.1f, 0.2f) : rgb(0.98f, 0.98f, 0.98f);
      // The brows lie 0.065 lower in v than the eyes and are painted after them, so they win
      // wherever the two overlap.
      float bu = (u - eu) / 0.04f, bv = (v - (ev - 0.065f)) / 0.01f;
      if (bu * bu + bv * bv < 1) c = rgb(0.25f, 0.17f, 0.12f);
    }
    float mu = (u - 0.5f) / 0.045f, mv = (v - 0.64f) / 0.012f;
    if (mu * mu + mv * mv < 1) c = rgb(0.7f, 0.35f, 0.35f);
    return c;
  };
}

Painter hairPainter() {
  return [](float u, float v) {
    // 24 strands across u, bent by a slow sine in v; the grain's cells are 256 across u and 16
    // down v, so the grain streaks along the strands.
    float strand = 0.8f + 0.2f * std::sin(u * 2 * kPi * 24 + 3 * std::sin(v * 6));
    float n = strand * (0.93f + 0.07f * hash2(static_cast<int>(u * 256), static_cast<int>(v * 16)));
    return rgb(n, n, n, 1.0f);
  };
}

Painter clothPainter(int set) {
  return [set](float u, float v) {
    // Cells on a 128 grid. The traveller's check alternates every 8 cells; the robe's stripes
    // darken 3 columns in each 16. Any set other than the traveller's, including the accessories'
    // 0, gets the stripes, though the accessories draw only in trim and metal.
    int x = static_cast<int>(u * 128), y = static_cast<int>(v * 128);
    float base = 0.9f + 0.1f * hash2(x, y);
    if (v < 0.5f) {
      // The main cloth: a check for the traveller's set, stripes for the robe.
      bool mark = set == kSetTraveller ? ((x / 8 + y / 8) % 2 == 0) : (x % 16 < 3);
      return rgb(base * (mark ? 0.85f : 1), base * (mark ? 0.85f : 1), base * (mark ? 0.85f : 1));
    }
    if (v < 0.75f) return rgb(base, base, base * 0.97f);
    float shine = 0.85f + 0.15f * std::sin(u * 2 * kPi * 4);
    return rgb(shine, shine, shine);
  };
}

tools::RowTable travellerTable(int version) {
  TableRow cloth{{0.55f, 0.42f, 0.3f}, {0.15f, 0.15f, 0.15f}, 10, kStainCloth};
  // The comma expression keeps all three assignments under the if; version 2 turns the cloth
  // green.
  if (version == 2) cloth.diffuse[0] = 0.3f, cloth.diffuse[1] = 0.45f, cloth.diffuse[2] = 0.32f;
  TableRow trim{{0.85f, 0.8f, 0.68f}, {0.2f, 0.2f, 0.2f}, 12, 0};
  TableRow metal{{0.62f, 0.5f, 0.25f}, {0.9f, 0.8f, 0.5f}, 40, kStainMetal};
  return colourTable({cloth, trim, metal});
}

tools::RowTable robeTable(int version) {
  TableRow cloth{{0.32f, 0.3f, 0.62f}, {0.2f, 0.2f, 0.25f}, 12, kStainCloth};
  if (version == 2) cloth.diffuse[0] = 0.6f, cloth.diffuse[1] = 0.25f, cloth.diffuse[2] = 0.3f;
  TableRow trim{{0.9f, 0.86f, 0.7f}, {0.3f, 0.3f, 0.3f}, 12, kStainCloth};
  TableRow metal{{0.7f, 0.7f, 0.75f}, {0.95f, 0.95f, 1.0f}, 60, 0};
  return colourTable({cloth, trim, metal});
}

// Like the creatures' variant files, except that with hideCapeInV2, part 1 of variant 2 (the top,
// second in kEquipPieces) gets 0x03FD, which clears the cape's attribute bit.
void addImc(DemoArchive& archive, const std::string& path, uint16_t partMask, int parts, bool hideCapeInV2) {
  tools::ImcWriter imc(partMask);
  imc.setVariantCount(3);
  for (uint32_t variant = 0; variant < 3; ++variant)
    for (int part = 0; part < parts; ++part) {
      if (!(partMask & (1u << part))) continue;
      ImcEntry e{static_cast<uint8_t>(variant == 2 ? 2 : 1), 0, 0x03FF, 0, 0};
      if (hideCapeInV2 && variant == 2 && part == 1) e.attributeMask = 0x03FD;
      imc.set(variant, static_cast<uint32_t>(part), e);
    }
  archive.standard(path, imc.bytes());
}

const char* const kEquipPieces[] = {"met", "top", "glv", "dwn", "sho"};

// Writes the set's two maps, then for each piece its model, two material versions and, where the
// model used it, the covered material: the traveller's shirt and trousers and the robe's trousers.
void addEquipmentSet(DemoArchive& archive, const SkeletonDef& s, int set) {
  const std::string folder = format("chara/equipment/e%04d", set);
  const std::string diffuse = format("%s/texture/v01_c0101e%04d_d.tex", folder.c_str(), set);
  const std::string index = format("%s/texture/v01_c0101e%04d_n.tex", folder.c_str(), set);
  // Both maps follow the scale; with a map size of 256, say, the band edges 0.5 and 0.75 fall on
  // rows 128 and 192, and on the 32-pixel map on rows 16 and 24, all multiples of the 4-pixel
  // block.
  const DemoScale& scale = demoScale();
  addPaintedTexture(archive, diffuse, scale.compressedMaps ? tex::kFormatDXT5 : tex::kFormatDXT1, scale.mapSize,
                    clothPainter(set));
  // The bands' edges fall on block edges, so a compressed index keeps its rows exactly.
  addPaintedTexture(archive, index, scale.compressedMaps ? tex::kFormatDXT5 : tex::kFormatA8R8G8B8,
                    scale.compressedMaps ? scale.mapSize : 32, indexBands({0, 0.5f, 0.75f, 1.01f}, {0, 1, 2}));
  for (const char* piece : kEquipPieces) {
    tools::MdlDef def = set == kSetTraveller ? travellerModel(s, piece) : robeModel(s, piece);
    archive.model(format("%s/model/c0101e%04d_%s.mdl", folder.c_str(), set, piece), def, std::string(piece) != "met");
    const std::string covered = coveredMaterial(set, piece);
    const bool hasCovered = std::find(def.materials.begin(), def.materials.end(), covered) != def.materials.end();
    for (int version = 1; version <= 2; ++version) {
      MaterialPlan plan;
      plan.diffuse = diffuse;
      plan.index = index;
      plan.table = set == kSetTraveller ? travellerTable(version) : robeTable(version);
      plan.highlight = 0.45f;
      archive.standard(format("%s/material/v%04d%s", folder.c_str(), version, equipMaterial(set, piece).c_str()),
                       makeMaterial(plan));
      if (hasCovered) addCoveredMaterial(archive, format("%s/material/v%04d%s", folder.c_str(), version, covered.c_str()), plan);
    }
  }
  addImc(archive, format("%s/e%04d.imc", folder.c_str(), set), 0x1F, 5, set == kSetTraveller);
}

// Four sets, each in its own folder with a 32-pixel map, its models and two identical plain
// materials tinted by its colour; the ring set's two pieces share one material.
void addAccessories(DemoArchive& archive, const SkeletonDef& s) {
  struct Acc {
    int set;
    std::vector<const char*> pieces;
    float colour[3];
  };
  const Acc accs[] = {{kAccEar, {"ear"}, {0.9f, 0.75f, 0.3f}},
                      {kAccNeck, {"nek"}, {0.85f, 0.85f, 0.9f}},
                      {kAccWrist, {"wrs"}, {0.6f, 0.4f, 0.25f}},
                      {kAccRing, {"rir", "ril"}, {0.9f, 0.8f, 0.35f}}};
  for (const Acc& acc : accs) {
    const std::string folder = format("chara/accessory/a%04d", acc.set);
    const std::string diffuse = format("%s/texture/v01_c0101a%04d_d.tex", folder.c_str(), acc.set);
    addPaintedTexture(archive, diffuse, tex::kFormatDXT1, 32, clothPainter(0));
    for (const char* piece : acc.pieces)
      archive.model(format("%s/model/c0101a%04d_%s.mdl", folder.c_str(), acc.set, piece), accessoryModel(s, acc.set, piece),
                    false);
    for (int version = 1; version <= 2; ++version) {
      MaterialPlan plan;
      plan.package = Package::CharacterPlain;
      plan.diffuse = diffuse;
      for (int i = 0; i < 3; ++i) plan.tint[i] = acc.colour[i];
      plan.highlight = 0.8f;
      archive.standard(format("%s/material/v%04d/mt_c0101a%04d_a.mtrl", folder.c_str(), version, acc.set), makeMaterial(plan));
    }
    addImc(archive, format("%s/a%04d.imc", folder.c_str(), acc.set), 0x1F, 5, false);
  }
}

// Skeleton keys put 2 (face) above the race and 3 (hair) above the hair id; race 101's body
// skeleton carries only the race as its key.
void addRaceParts(DemoArchive& archive, int race) {
  SkeletonDef base = humanSkeleton(race);
  const std::string root = format("chara/human/c%04d", race);
  if (race == kRaceMain) {
    addSkeleton(archive, format("%s/skeleton/base/b0001/skl_c%04db0001.sklb", root.c_str(), race), base, race);
  } else {
    // Animations made for the first race drive this one: its mapper scales
    // their translations to its size, the tail bones excepted.
    SkeletonMapping mapping;
    mapping.mappedKey = kRaceMain;
    mapping.translationScale = 0.92f;
    // The tail bones are looked up in this race's own skeleton.
    for (const char* tail : {"n_sippo_a", "n_sippo_b", "n_sippo_c", "n_sippo_d"}) mapping.unscaledBones.push_back(base.find(tail));
    addSkeleton(archive, format("%s/skeleton/base/b0001/skl_c%04db0001.sklb", root.c_str(), race), base, race, false,
                &mapping);
  }
  SkeletonDef face = faceSkeleton(base);
  addSkeleton(archive, format("%s/skeleton/face/f%04d/skl_c%04df%04d.sklb", root.c_str(), kFaceSkeleton, race, kFaceSkeleton),
              face, (2u << 16) | static_cast<uint32_t>(race));

  // Both races point at this one race 101 path, painted once in addHumans.
  const std::string hairDiffuse = "chara/human/c0101/obj/hair/h0002/texture/c0101h0002_hir_d.tex";
  for (int hair : kHairIds) {
    SkeletonDef hs = hairSkeleton(base, hair);
    addSkeleton(archive, format("%s/skeleton/hair/h%04d/skl_c%04dh%04d.sklb", root.c_str(), hair, race, hair), hs,
                (3u << 16) | static_cast<uint32_t>(hair));
    const std::string folder = format("%s/obj/hair/h%04d", root.c_str(), hair);
    archive.model(format("%s/model/c%04dh%04d_hir.mdl", folder.c_str(), race, hair), hairModel(hs, race, hair), false);
    MaterialPlan plan;
    plan.package = Package::Hair;
    plan.diffuse = hairDiffuse;
    plan.highlight = 0.6f;
    archive.standard(format("%s/material/v0001/mt_c%04dh%04d_hir_a.mtrl", folder.c_str(), race, hair), makeMaterial(plan));
  }
  for (int faceId : kFaceIds) {
    const std::string folder = format("%s/obj/face/f%04d", root.c_str(), faceId);
    archive.model(format("%s/model/c%04df%04d_fac.mdl", folder.c_str(), race, faceId), faceModel(face, race, faceId), false);
    const std::string diffuse = format("%s/texture/c%04df%04d_fac_d.tex", folder.c_str(), race, faceId);
    addPaintedTexture(archive, diffuse, tex::kFormatDXT1, 128, facePainter(faceId));
    MaterialPlan plan;
    plan.package = Package::SkinFace;
    plan.diffuse = diffuse;
    plan.highlight = 0.25f;
    archive.standard(format("%s/material/mt_c%04df%04d_fac_a.mtrl", folder.c_str(), race, faceId), makeMaterial(plan));
    if (faceId == 1) {
      MaterialPlan beard;
      beard.package = Package::Hair;
      beard.diffuse = hairDiffuse;
      beard.tint[0] = beard.tint[1] = beard.tint[2] = 0.8f;
      beard.highlight = 0.2f;
      archive.standard(format("%s/material/mt_c%04df%04d_etc_a.mtrl", folder.c_str(), race, faceId), makeMaterial(beard));
    }
  }
  if (race == kRaceTail) {
    const std::string folder = format("%s/obj/tail/t%04d", root.c_str(), kTailId);
    archive.model(format("%s/model/c%04dt%04d_til.mdl", folder.c_str(), race, kTailId), tailModel(base, race, kTailId));
    MaterialPlan plan;
    plan.package = Package::Hair;
    plan.diffuse = hairDiffuse;
    plan.highlight = 0.4f;
    archive.standard(format("%s/material/mt_c%04dt%04d_a.mtrl", folder.c_str(), race, kTailId), makeMaterial(plan));
  }
}

}  // namespace

// Race 101's skeleton serves the bare body, both equipment sets and the accessories; race 701
// wears them unchanged, with its own face, hair and tail.
void addHumans(DemoArchive& archive) {
  SkeletonDef base = humanSkeleton(kRaceMain);
  // Hair texture shared by every hair, beard and tail: DXT5 with its alpha.
  addPaintedTexture(archive, "chara/human/c0101/obj/hair/h0002/texture/c0101h0002_hir_d.tex", tex::kFormatDXT5, 128,
                    hairPainter());
  addRaceParts(archive, kRaceMain);
  addRaceParts(archive, kRaceTail);

  // The body without equipment (set 0), with the skin material of race 101,
  // which race 701 uses too.
  for (const char* piece : {"top", "glv", "dwn", "sho"})
    archive.model(format("chara/equipment/e0000/model/c0101e0000_%s.mdl", piece), bodyModel(base, piece));
  const std::string skinDiffuse = "chara/human/c0101/obj/body/b0001/texture/c0101b0001_d.tex";
  // With compressed maps the skin takes the scale's size in DXT5; otherwise it is a 64-pixel DXT1
  // map.
  addPaintedTexture(archive, skinDiffuse, demoScale().compressedMaps ? tex::kFormatDXT5 : tex::kFormatDXT1,
                    demoScale().compressedMaps ? demoScale().mapSize : 64, skinPainter());
  MaterialPlan skin;
  skin.package = Package::SkinBody;
  skin.diffuse = skinDiffuse;
  skin.highlight = 0.2f;
  archive.standard("chara/human/c0101/obj/body/b0001/material/mt_c0101b0001_a.mtrl", makeMaterial(skin));

  // The extra skeleton for the traveller's hat, with 4 in the high bits above set 6001.
  addSkeleton(archive, format("chara/human/c0101/skeleton/met/m%04d/skl_c0101m%04d.sklb", kMetSkeletonSet, kMetSkeletonSet),
              metSkeleton(base, kMetSkeletonSet), (4u << 16) | kMetSkeletonSet);
  addEquipmentSet(archive, base, kSetTraveller);
  addEquipmentSet(archive, base, kSetRobe);
  addAccessories(archive, base);
}

}  // namespace qorin::demo
